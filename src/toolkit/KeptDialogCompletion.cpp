#include "toolkit/KeptDialogCompletion.h"

#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>

namespace {

// Watches the dialog it belongs to (its Qt parent, which owns it).
class CompletionCloser : public QObject {
public:
    explicit CompletionCloser(QDialog* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Hide) {
            for (QCompleter* completer : watched->findChildren<QCompleter*>())
                completer->setWidget(nullptr);
        }
        // Shown again, each field has its completer back at once: a key
        // typed before the field gets the focus (the window system may give
        // the dialog the keyboard late) must not find a completer without
        // a field.
        if (watched == parent() && event->type() == QEvent::Show) {
            for (QLineEdit* field : watched->findChildren<QLineEdit*>()) {
                if (QCompleter* completer = field->completer())
                    completer->setWidget(field);
            }
        }
        return false;
    }
};

} // namespace

void letCompletionsCloseWithDialog(QDialog* dialog)
{
    new CompletionCloser(dialog); // owned by the dialog
}
