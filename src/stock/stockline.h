// What a plan keeps of its stock and log, and how a scheme file and the history hold it.
//
// A scheme file keeps them in lines of their own after the plan's lines, each ended by CR LF and
// each only when it has something to say: "stock=" and the tablets in hand at the course start
// (digits, with ".5" for a half), "lead=" and the days to buy before the stock runs out (when
// not the default), "log=" and one character per day ("-" unmarked, "+" taken, "x" missed, 56 of
// them) when any day is marked. A reader that knows none of these reads the plan whole.
#pragma once

#include "stock/stock.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace tablion::stock {

struct Kept {
    std::optional<double> stock; // tablets in hand at the start; none: the user gave none
    int lead = defaultLead;      // days to buy before the stock runs out
    Marks marks{};

    bool operator==(const Kept& other) const = default;
};

// The keys these lines start with ("stock=", "lead=", "log=").
QStringList lineKeys();

// The lines of kept, each ended by CR LF; empty for a plan that keeps nothing of its own.
QByteArray lines(const Kept& kept);

struct Read {
    Kept kept;
    QStringList faults; // one message for each damaged line, which is skipped, by its number
};
// The stock lines of a file's bytes after its first line; other lines are not looked at.
Read readLines(QByteArrayView file);
// Takes one line (without its end) into kept when it is a "stock=", "lead=" or "log=" line;
// gives why such a line cannot be taken (kept is then as it was), or nothing.
QString readLine(QByteArrayView line, Kept& kept);

// As the history and the recovery file keep it.
QJsonValue toJson(const Kept& kept);
Kept fromJson(const QJsonValue& value); // anything else is the default

// The one character of a mark in a "log=" line, and the mark of a character (nullopt: none).
char markChar(Mark mark);
std::optional<Mark> markOf(char c);

} // namespace tablion::stock
