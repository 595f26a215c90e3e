/*
 * Supplies Qt's accessibility framework with interfaces for skinned windows, their controls and
 * the rows of a string grid. installFactory registers skinFactory, which picks a class by the
 * window's attached contents, by the grid type or by the role stored in a DescribedControl.
 * describeWindow attaches the contents and then drops the interfaces Qt may already have cached,
 * so that the next query passes through the factory again. Names, values and child lists are read
 * from the widgets when they are asked for. A control's role must therefore be set before its
 * interface is built, since the role decides the class.
 */
#include "toolkit/SkinAccessibility.h"

#include "toolkit/DescribedControl.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/StringGrid.h"
#include "toolkit/TextLabel.h"

#include <QAccessibleWidget>
#include <QTimer>
#include <QWindow>
#include <map>

namespace SkinAccessibility {

namespace {

// A window has at most one child of this name made here, as describeWindow deletes the earlier one
// before it adds another.
const QString ContentsObjectName = QStringLiteral("skinAccessibleContents");

// The controls a skinned window shows to assistive technology; a child of
// the window, found there by its object name.
class WindowContents : public QObject {
public:
    WindowContents(QWidget* window, const QString& name, const QList<QWidget*>& controls)
        : QObject(window), name(name)
    {
        setObjectName(ContentsObjectName);
        for (QWidget* control : controls)
            this->controls.append(control);
    }
    QString name;
    // Guarded pointers: a control destroyed before its window turns null here and is skipped by
    // shownControls.
    QList<QPointer<QWidget>> controls;
};

// Gives null for a null window and for one that was never described. WindowContents has no
// Q_OBJECT macro, so qobject_cast cannot be used and the type is checked with dynamic_cast.
const WindowContents* contentsOf(const QWidget* window)
{
    return window ? dynamic_cast<const WindowContents*>(
                        window->findChild<QObject*>(ContentsObjectName, Qt::FindDirectChildrenOnly))
                  : nullptr;
}

// Built afresh at each call, without the controls that are gone. Indexes close up: if B of A, B, C
// is destroyed, C moves from index 2 to 1. Counting, fetching and finding children all go through
// this list, so they agree with each other.
QList<QWidget*> shownControls(const QWidget* window)
{
    QList<QWidget*> controls;
    if (const WindowContents* contents = contentsOf(window)) {
        for (const QPointer<QWidget>& control : contents->controls) {
            if (control)
                controls.append(control.data());
        }
    }
    return controls;
}

class SkinWindowAccessible : public QAccessibleWidget {
public:
    explicit SkinWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const WindowContents* contents = contentsOf(widget());
            // The name given to describeWindow wins; an empty one falls back to the window title,
            // read at the time of the question.
            return contents && !contents->name.isEmpty() ? contents->name : widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(shownControls(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> controls = shownControls(widget());
        return index >= 0 && index < controls.size() ? QAccessible::queryAccessibleInterface(controls[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An interface without a widget, such as a grid row, casts to null. The list holds no null
        // entries, so the result is then -1.
        return child ? int(shownControls(widget()).indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The topmost control there: later ones lie above earlier ones.
        const QList<QWidget*> controls = shownControls(widget());
        for (qsizetype i = controls.size() - 1; i >= 0; --i) {
            QWidget* control = controls[i];
            // x and y are screen coordinates, so the control's corner is mapped to the screen
            // before the test. A hidden control is passed over and lets the one beneath it answer.
            if (control->isVisible() && QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(control);
        }
        return nullptr;
    }
};

// What every described control shares: its window as the parent, its name,
// description and caption.
class SkinControlAccessible : public QAccessibleWidget {
public:
    SkinControlAccessible(QWidget* control, DescribedControl* described, QAccessible::Role role)
        : QAccessibleWidget(control, role), described(described)
    {
    }

    // The window is the parent even when the control sits inside another widget, to match the flat
    // child list that SkinWindowAccessible reports.
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }
    QString text(QAccessible::Text t) const override
    {
        const AccessibleControl& a = described->accessible;
        switch (t) {
        case QAccessible::Name:
            return a.name.isEmpty() ? shownName() : a.name;
        case QAccessible::Description:
            // With neither a name nor a description set, a button gives its tooltip for both.
            return a.description.isEmpty() ? widget()->toolTip() : a.description;
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // Each relation names what the other object is to this one: caption is the label of this
    // control, captionFor is the control that this one labels. The result replaces the base
    // class's relations and does not add to them.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        const AccessibleControl& a = described->accessible;
        if ((match & QAccessible::Label) && a.caption)
            found.append({QAccessible::queryAccessibleInterface(a.caption.data()), QAccessible::Label});
        if ((match & QAccessible::Labelled) && a.captionFor)
            found.append({QAccessible::queryAccessibleInterface(a.captionFor.data()), QAccessible::Labelled});
        return found;
    }

protected:
    // The name when the control has none of its own: a button's hint, a
    // text's shown text.
    virtual QString shownName() const { return widget()->toolTip(); }
    DescribedControl* described;
};

class SkinButtonAccessible : public SkinControlAccessible {
public:
    using SkinControlAccessible::SkinControlAccessible;

    // Press is the only action offered; the base class's own actions are not added to the list.
    QStringList actionNames() const override { return {pressAction()}; }
    // The press runs once the call has returned, as Qt's own buttons click
    // later: a press that opens a modal dialog must not hold the assistive
    // technology's call until the dialog is closed.
    void doAction(const QString& actionName) override
    {
        // The widget is the timer's context, so a press still waiting when the widget is destroyed
        // is dropped. The lambda captures the described control and not this object, because the
        // interface may be deleted before the timer fires.
        if (actionName == pressAction())
            QTimer::singleShot(0, widget(), [pressed = described] { pressed->pressControl(); });
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        return actionName == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList();
    }
};

class SkinTextAccessible : public SkinControlAccessible {
public:
    using SkinControlAccessible::SkinControlAccessible;

protected:
    QString shownName() const override
    {
        // A control described as a text without being a TextLabel has no shown text to offer, so
        // its name is empty unless one was set.
        const auto* label = qobject_cast<const TextLabel*>(widget());
        return label ? label->caption() : QString();
    }
};

// Reports the slider as a whole number from 0 up to maximum(), through callbacks the control sets
// in its AccessibleControl. A callback that is unset reads as 0, or makes the matching change do
// nothing.
class SkinSliderAccessible : public SkinControlAccessible, public QAccessibleValueInterface {
public:
    using SkinControlAccessible::SkinControlAccessible;

    // Increase and Decrease move by a step, as the seek keys do.
    QStringList actionNames() const override
    {
        return {increaseAction(), decreaseAction(), setFocusAction()};
    }
    void doAction(const QString& actionName) override
    {
        const auto& step = described->accessible.step;
        // Increase passes 1 and Decrease passes -1. With no step set, both fall through to the
        // next test, match nothing there and have no effect.
        if (step && (actionName == increaseAction() || actionName == decreaseAction()))
            invokeHandler([&] { step(actionName == increaseAction() ? 1 : -1); });
        else if (actionName == setFocusAction())
            widget()->setFocus(Qt::OtherFocusReason);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the value interface must come before the conversion to void*. With two
        // bases, that part of the object has an address of its own, and the caller casts the
        // pointer straight back to the interface type.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return SkinControlAccessible::interface_cast(type);
    }
    QVariant currentValue() const override
    {
        return described->accessible.value ? described->accessible.value() : 0;
    }
    void setCurrentValue(const QVariant& value) override
    {
        // Runs through invokeHandler so that an exception does not unwind into Qt's accessibility
        // code. A value that cannot be converted to int arrives as 0.
        if (described->accessible.setValue)
            invokeHandler([&] { described->accessible.setValue(value.toInt()); });
    }
    QVariant maximumValue() const override
    {
        return described->accessible.maximum ? described->accessible.maximum() : 0;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// One row of the string grid: a list item, not a widget of its own.
class StringGridRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StringGridRowAccessible(StringGrid* grid, int row) : grid(grid), row(row) {}

    // The row number is fixed but the grid can shrink: the object for row 7 turns invalid when
    // only 5 rows are left, and valid again once the grid has grown past it. Methods that read the
    // row's data or area test this first.
    bool isValid() const override { return grid && row < grid->rowCount(); }
    // A row has no QObject behind it. Qt cannot look it up by object, which is why
    // StringGridAccessible registers each row and keeps its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid ? grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? grid->accessibleRowName(row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // The row's area is in viewport coordinates, while the framework expects screen
        // coordinates.
        const QRect area = grid->rowArea(row);
        return QRect(grid->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // The grid's current row is the selected one, and it also counts as focused while the grid
        // has the keyboard.
        s.selected = grid->row() == row;
        s.focused = s.selected && grid->hasFocus();
        // The extra 1 counts a row cut off at the bottom edge. A viewport 105 high with rows of 20
        // gives 5 + 1 = 6, so with topRow 10 the rows 10 to 15 count as shown and row 16 as
        // offscreen.
        const int shown = grid->viewport()->height() / grid->defaultRowHeight() + 1;
        s.offscreen = row < grid->topRow() || row >= grid->topRow() + shown;
        s.invisible = !grid->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // Later, as a button's press: the row may open the file dialog.
        if (actionName == pressAction() && isValid())
            QTimer::singleShot(0, grid.data(), [list = grid.data(), row = row] { list->activateRow(row); });
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        return actionName == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList();
    }

    // Public because StringGridAccessible::indexOfChild reads both. The object stands for a
    // position and not for its contents: when the grid's rows change, it describes whatever is now
    // at that number.
    const QPointer<StringGrid> grid;
    const int row;
};

// Presents the grid as a list whose row objects are made on first request and then reused, so a
// long list costs nothing for rows nobody asks about.
class StringGridAccessible : public QAccessibleWidget {
public:
    explicit StringGridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {}
    ~StringGridAccessible() override
    {
        // The rows are tied to no QObject whose end would remove them from Qt's cache, so the list
        // takes them out by id when it goes.
        for (const auto& [row, id] : rowIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }
    int childCount() const override { return grid()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= grid()->rowCount())
            return nullptr;
        // The same index gives the same object each time, so a client that keeps a row or compares
        // two of them sees one identity per position.
        const auto known = rowIds.find(index);
        if (known != rowIds.end())
            return QAccessible::accessibleInterface(known->second);
        // Qt's cache owns the row's object from here on.
        auto* row = new StringGridRowAccessible(grid(), index);
        rowIds[index] = QAccessible::registerAccessibleInterface(row);
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The child may be an interface of another kind, or null; both fail the cast and give -1.
        // So do a row of another grid and a row past the present end.
        const auto* row = dynamic_cast<const StringGridRowAccessible*>(child);
        return row && row->grid == grid() && row->isValid() ? row->row : -1;
    }
    // The focus inside the list is on its marked row.
    QAccessibleInterface* focusChild() const override
    {
        // child() checks the range, so a grid without a current row in range gives null here.
        return grid()->hasFocus() ? child(grid()->row()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint inList = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!grid()->viewport()->rect().contains(inList))
            return nullptr;
        // With topRow 10 and rows 20 high, a point at y = 45 lies in row 10 + 45 / 20 = 12. A
        // point in the blank space below the last row gives a number past the end, for which
        // child() returns null.
        return child(grid()->topRow() + inList.y() / grid()->defaultRowHeight());
    }

private:
    // The cast needs no check, as the constructor accepts only a StringGrid.
    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }
    // Maps a row number to its id in Qt's cache. It is mutable because child() is const and fills
    // it. Entries stay until the list object is destroyed, even when the grid has fewer rows by
    // then.
    mutable std::map<int, QAccessible::Id> rowIds;
};

// Null means that this factory has no answer, and Qt goes on to its other factories and its own
// classes. That is the result for objects that are not widgets, for widgets that are not described
// and for roles with no class here. A window with contents is tested first, so it is presented as
// a window whatever else it may be.
QAccessibleInterface* skinFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->isWindow() && contentsOf(widget))
        return new SkinWindowAccessible(widget);
    if (auto* grid = qobject_cast<StringGrid*>(widget))
        return new StringGridAccessible(grid);
    // DescribedControl is a second base beside the widget class, as in PictureControl, so reaching
    // it from a QWidget pointer takes a dynamic_cast.
    auto* described = dynamic_cast<DescribedControl*>(widget);
    if (!described)
        return nullptr;
    switch (const QAccessible::Role role = described->accessible.role) {
    case QAccessible::Button:
        return new SkinButtonAccessible(widget, described, role);
    case QAccessible::StaticText:
        return new SkinTextAccessible(widget, described, role);
    case QAccessible::Slider:
        return new SkinSliderAccessible(widget, described, role);
    default:
        return nullptr;
    }
}

} // namespace

void installFactory()
{
    // describeWindow calls this for each window it describes; the flag lets only the first call
    // register the factory.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(skinFactory);
}

// May be called again for the same window: the new name and list then replace the old ones. The
// controls' roles should be set by then, since an interface built later takes its class from them.
void describeWindow(QWidget* window, const QString& name, const QList<QWidget*>& controls)
{
    installFactory();
    // The old contents go first, or contentsOf could still find them beside the new ones. Deleting
    // null does nothing, which covers the first call. The new contents must be in place before the
    // window's interface is dropped below, because skinFactory recognises the window by them.
    delete window->findChild<QObject*>(ContentsObjectName, Qt::FindDirectChildrenOnly);
    new WindowContents(window, name, controls); // owned by the window
    // An accessible object made before the control was described (a screen
    // reader that asked early) goes: the next question builds the right one.
    QList<QWidget*> described = controls;
    // The window is included because an interface made before it had contents would be Qt's
    // general one, without the name and child list given here.
    described.append(window);
    for (QWidget* object : described) {
        // The query makes an interface where none exists yet; that one is dropped as well and is
        // built again when next asked for.
        if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    }
}

} // namespace SkinAccessibility
