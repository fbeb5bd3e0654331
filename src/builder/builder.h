// The scheme builder in the main window's state: its menu item «Конструктор схемы…», its dialog
// (builder/frmkon.h), and the recipe the plan was made from.
//
// A Builder joins a FrmMain from outside, once, after the plan's history if there is one: it
// adds its item to "Дополнительно", keeps the recipe in the scheme file's further lines
// (builder/recipeline.h) and in the history's extra state (so undo, the modified flag and the
// recovery file hold it), and is found again by Builder::of. Applying a recipe writes the cells
// as the own scheme («Собственная» selected, as after typing) and recalculates once; inside the
// dialog's button that is one step of the history, named after the dialog.
// builder/ui/builderwindow.h shows it; the page (export/) names the scheme after it.
#pragma once

#include "builder/recipe.h"
#include "controls/controls.h"
#include "controls/subform.h"

#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

namespace tablion {

class FrmMain;

namespace builder {

class FrmKon;

class Builder {
public:
    explicit Builder(FrmMain& main);
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // The builder of a main window's state, or nullptr.
    static Builder* of(const FrmMain& main);

    FrmMain& main() const { return main_; }
    MenuItem kon; // «Конструктор схемы…», in "Дополнительно" after the start date's item

    // The recipe the plan was made from: set by applying one or by opening a file that holds one,
    // cleared by opening a file without. Setting it raises nothing.
    const std::optional<Recipe>& recipe() const { return recipe_; }
    void setRecipe(const std::optional<Recipe>& recipe) { recipe_ = recipe; }
    // Whether the cells are what the recipe makes (false without a recipe).
    bool matches() const;
    // Whether any cell holds tablets.
    bool planHasTablets() const;
    // Writes the recipe's course into the cells as the own scheme and keeps the recipe; a
    // refused recipe changes nothing. False then.
    bool apply(const Recipe& recipe);

    // Why the last open skipped the file's recipe line, or empty; told through onFileFault.
    const QString& fileFault() const { return fileFault_; }
    std::function<void(const QString& fault)> onFileFault;

    // ---- The dialog ----
    FrmKon* frmkon() const; // nullptr while not loaded
    FrmKon& loadFrmKon();
    void unloadFrmKon();

    // "recipe": the recipe's line without its end, or ""; "matches"; "fileFault".
    QJsonObject dump() const;

private:
    QByteArray fileLine() const;        // the scheme file's recipe line, or nothing
    void readFile(QByteArrayView file); // the recipe of an opened file's bytes, or none

    FrmMain& main_;
    std::optional<Recipe> recipe_;
    QString fileFault_;
    FormSlot<FrmKon> frmkon_;
    std::shared_ptr<Builder*> alive_; // what the file's and the history's hooks reach it by
};

} // namespace builder
} // namespace tablion
