// Which lines of a scheme file after its first the program reads: the one list of them.
//
// Each part that keeps lines of its own in a scheme file names them here, by their key (the text
// such a line starts with, "stock="), or, for lines of a form of their own, by a test of the
// whole line. A file holds a key's line once; a line that holds "#" holds a plan's fields and is
// no key's line. The reader of the file (files/) skips every line that nothing here names, with a
// message, so that nothing a file holds is passed over in silence.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace tablion {

class LineKeys {
public:
    using Test = std::function<bool(QStringView line)>;

    // Lines that start with key and hold no "#"; a key added again is added once.
    void add(const QString& key);
    // Lines that test takes, as many as a file holds.
    void add(Test test);

    // The key whose line this is (a line's text without its end), or empty.
    QString keyOf(QStringView line) const;
    // Whether a test takes the line.
    bool tested(QStringView line) const;
    // The keys, in the order they were added.
    const QStringList& keys() const { return keys_; }

private:
    QStringList keys_;
    std::vector<Test> tests_;
};

} // namespace tablion
