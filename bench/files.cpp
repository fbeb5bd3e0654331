// Files: saving and opening a plan 1,000 times in a temporary folder, against writing and reading
// the same bytes with plain QFile. Prints the ratio of the time per round trip on its last line.
//
// Both sides work on one folder, in alternating rounds, so that both see the same disk. The plain
// side gets no rename and no sync: they are what the program's atomic save costs on top.
#include "plan/frmmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tablion;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int trips = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    const QString plain = dir.filePath("plain.met");

    FrmMain main(QLocale("ru_RU"));
    main.open();
    // Two digits in every day: a plan of some 180 bytes.
    for (int i = 0; i < 56; ++i)
        main.t[i]->setText(QString::number(10 + i % 90));
    main.cen.setText("12.5");
    main.ktab.setText("20");
    main.ku.setText("30");

    QString error;
    if (!main.savef(path, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    saved.close();

    auto programTrips = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            main.savef(path, &error);
            main.txff.tag = path;
            main.opf();
        }
        return double(clock.nsecsElapsed()) / n;
    };
    auto plainTrips = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            QFile out(plain);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bytes);
            out.close();
            QFile in(plain);
            in.open(QIODevice::ReadOnly);
            const QByteArray back = in.readAll();
            in.close();
            if (back.size() != bytes.size()) std::abort();
        }
        return double(clock.nsecsElapsed()) / n;
    };

    // Alternate in many short rounds so that both see the same machine: the program's syncs wait
    // on the disk, and a burst of other writes must not fall on one side only. The medians drop
    // the rounds such a burst spoils.
    std::vector<double> p, q;
    const int rounds = std::clamp(trips / 20, 1, 50);
    for (int r = 0; r < rounds; ++r) {
        p.push_back(programTrips(std::max(1, trips / rounds)));
        q.push_back(plainTrips(std::max(1, trips / rounds)));
    }
    std::sort(p.begin(), p.end());
    std::sort(q.begin(), q.end());
    const double pm = p[rounds / 2], qm = q[rounds / 2];
    std::printf("round trip: program %.1f us, plain QFile %.1f us (%d bytes, %d trips)\n", pm / 1e3,
                qm / 1e3, int(bytes.size()), trips);
    std::printf("files ratio: %.3f (target <= 3)\n", pm / qm);
    return 0;
}
