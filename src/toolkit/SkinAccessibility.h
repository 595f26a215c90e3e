#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Assistive technology's view of the skinned windows. One factory, installed
// once, gives each kind of skinned control an accessible object of its own:
//  - a skinned window: a window, named, whose children are the controls it
//    lists (in that order), not the pictures and flags behind them;
//  - a button (a picture or a label described as Button): a push button
//    named by its hint (or a name of its own), with a Press action;
//  - a text (described as StaticText or Label): named by the text it shows
//    (or a name of its own), tied to its caption;
//  - the seek bar (described as Slider): a slider with a value that can be set;
//  - the string grid: a list whose rows are list items with a name, the
//    selected and focused states and an action that activates the row.
namespace SkinAccessibility {

void installFactory();

// The window's accessible name and the controls it shows to assistive
// technology, in the order they are listed.
void describeWindow(QWidget* window, const QString& name, const QList<QWidget*>& controls);

} // namespace SkinAccessibility
