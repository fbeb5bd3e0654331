/*
 * Stores line prefixes and tests, then scans them in insertion order.
 */
#include "files/linekeys.h"

#include <algorithm>

namespace tablion {

void LineKeys::add(const QString& key) {
    // An empty key would match every line without "#".
    if (!key.isEmpty() && !keys_.contains(key)) keys_ << key;
}

void LineKeys::add(Test test) {
    // Calling an empty test would throw in tested.
    if (test) tests_.push_back(std::move(test));
}

QString LineKeys::keyOf(QStringView line) const {
    if (line.contains(u'#')) return {};
    // The earliest added match wins, even over a longer key.
    for (const QString& key : keys_)
        if (line.startsWith(key)) return key;
    return {};
}

bool LineKeys::tested(QStringView line) const {
    return std::any_of(tests_.begin(), tests_.end(), [line](const Test& t) { return t(line); });
}

} // namespace tablion
