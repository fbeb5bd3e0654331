// The recipe's line of a scheme file, as pure functions: a recipe in, the line out, and back.
//
// "recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111" and CR LF: each field a letter and a whole
// number (S, U, K, P, H, D, M, E, F as the builder names them), the weekdays Monday first as
// 1 (taken) or 0. A recipe whose step-down is off has no d, m and e. The line comes after the
// first line and the lines of a dated plan (its start, its id); a reader that knows nothing of it
// opens the cells as they are.
// builder/builder.cpp writes and reads it through the scheme file's further lines; the fuzzer
// (fuzz/) and the tests call these alone.
#pragma once

#include "builder/recipe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tablion::builder {

inline constexpr char lineKey[] = "recipe=";

// The line of a recipe, ended by CR LF.
QByteArray recipeLine(const Recipe& recipe);

// The recipe of a line's text (without its end), or nothing when the line is not one that
// recipeLine writes for a recipe the builder takes: a field missing, twice, unknown or not a
// number, the step-down's fields not all there or all gone, or a recipe the builder refuses.
std::optional<Recipe> parseRecipe(QByteArrayView line);

// What a file's bytes hold: the recipe of the first "recipe=" line after the first line, and why
// such a line was not taken.
struct FileRecipe {
    std::optional<Recipe> recipe;
    QString fault; // empty when taken or when there is no such line; else what the user is told
};
FileRecipe readRecipe(QByteArrayView bytes);

} // namespace tablion::builder
