#include "builder/builder.h"

#include "builder/frmkon.h"
#include "builder/recipeline.h"
#include "files/filescheme.h"
#include "history/history.h"
#include "plan/frmmain.h"
#include "plan/plan.h"
#include "stack/preparations.h"

#include <QJsonValue>

#include <map>
#include <memory>

namespace tablion::builder {

namespace {

std::map<const FrmMain*, Builder*>& builders() {
    static std::map<const FrmMain*, Builder*> all;
    return all;
}

// The line of a recipe without its end, as the history and the recovery file keep it.
QString lineText(const std::optional<Recipe>& recipe) {
    return recipe ? QString::fromLatin1(recipeLine(*recipe).chopped(2)) : QString();
}

} // namespace

Builder::Builder(FrmMain& main)
    : kon(main, "kon", QStringLiteral("Конструктор схемы…")), main_(main) {
    builders()[&main] = this;
    kon.onClick = [this] { loadFrmKon(); };
    // The file's and the history's hooks may outlive the builder: once it is gone they do
    // nothing.
    auto self = std::make_shared<Builder*>(this);
    alive_ = self;
    // Each preparation has its recipe: the course keeps the others' and writes the lines of
    // every one; a window without a course has the one recipe's line.
    Preparations* course = preparationsOf(main_);
    if (course)
        course->keep({QStringLiteral("recipe"),
                      {QString::fromLatin1(lineKey)},
                      QString(),
                      [self] {
                          return *self ? QJsonValue(lineText((*self)->recipe_))
                                       : QJsonValue(QJsonValue::Undefined);
                      },
                      [self](const QJsonValue& v) {
                          if (*self) (*self)->recipe_ = parseRecipe(v.toString().toLatin1());
                      },
                      [](const QJsonValue& v) {
                          const std::optional<Recipe> r = parseRecipe(v.toString().toLatin1());
                          return r ? recipeLine(*r) : QByteArray();
                      },
                      [](QByteArrayView line, QJsonValue& value) {
                          if (!parseRecipe(line))
                              return QStringLiteral("не рецепт конструктора схемы");
                          value = QString::fromLatin1(line);
                          return QString();
                      }});
    schemeFiles(main_).fileLines.push_back(
        {[self, course] { return *self && !course ? (*self)->fileLine() : QByteArray(); },
         [self](QByteArrayView file) {
             if (*self) (*self)->readFile(file);
         }});
    schemeFiles(main_).lineKeys.add(QString::fromLatin1(lineKey));
    if (History* history = History::of(main_)) {
        ExtraState extra{
            "recipe", [self] { return QJsonValue(*self ? lineText((*self)->recipe_) : QString()); },
            [self](const QJsonValue& v) {
                if (*self) (*self)->recipe_ = parseRecipe(v.toString().toLatin1());
            },
            true, nullptr};
        // With a course the recipe is content of the course's, every preparation's at once.
        if (course)
            extra.contentOf = [](const QStringList&, const QJsonValue&) { return QStringList(); };
        history->addExtra(std::move(extra));
    }
}

Builder::~Builder() {
    // A dialog still open goes first: its window lets go of it before it is gone.
    unloadFrmKon();
    *alive_ = nullptr;
    if (const auto it = builders().find(&main_); it != builders().end() && it->second == this)
        builders().erase(it);
}

QByteArray Builder::fileLine() const {
    return recipe_ ? recipeLine(*recipe_) : QByteArray();
}

void Builder::readFile(QByteArrayView file) {
    FileRecipe read = readRecipe(file);
    // The file's recipe line is the first preparation's, which may not be the one shown.
    if (Preparations* course = preparationsOf(main_))
        course->setValueOf(0, QStringLiteral("recipe"), lineText(read.recipe));
    else
        recipe_ = read.recipe;
    fileFault_ = read.fault;
    if (!fileFault_.isEmpty() && onFileFault) onFileFault(fileFault_);
}

Builder* Builder::of(const FrmMain& main) {
    const auto it = builders().find(&main);
    return it == builders().end() ? nullptr : it->second;
}

bool Builder::matches() const {
    if (!recipe_) return false;
    const Result<Course> course = generate(*recipe_);
    if (!course) return false;
    for (int i = 0; i < dayCount; ++i)
        if (main_.value(i) != course->amounts[size_t(i)]) return false;
    return true;
}

bool Builder::planHasTablets() const {
    for (int i = 0; i < dayCount; ++i)
        if (main_.value(i) != 0) return true;
    return false;
}

bool Builder::apply(const Recipe& recipe) {
    const Result<Course> course = generate(recipe);
    if (!course) return false;
    // The own scheme, as when a cell of a generated plan is typed into, shown quietly (the other
    // schemes' handlers would clear cells of their own on the way) and recalculated once: sums,
    // chart, cost, and the course's status.
    Plan plan = main_.plan();
    plan.scheme = SchemeKind::Own;
    plan.slidePreset = -1;
    plan.wavePeak.clear();
    plan.waveWeeks.clear();
    for (int i = 0; i < dayCount; ++i) {
        const int amount = course->amounts[size_t(i)];
        plan.days[size_t(i)] = amount > 0 ? QString::number(amount) : QString();
    }
    recipe_ = recipe;
    main_.showPlan(plan);
    return true;
}

FrmKon* Builder::frmkon() const {
    return frmkon_.get();
}
FrmKon& Builder::loadFrmKon() {
    return frmkon_.load(main_, *this);
}
void Builder::unloadFrmKon() {
    frmkon_.unload();
}

QJsonObject Builder::dump() const {
    return QJsonObject{
        {"recipe", lineText(recipe_)}, {"matches", matches()}, {"fileFault", fileFault_}};
}

} // namespace tablion::builder
