#include "toolkit/KeptDialogCompletion.h"

#include <QCompleter>
#include <QDialog>
#include <QEvent>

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
        return false;
    }
};

} // namespace

void letCompletionsCloseWithDialog(QDialog* dialog)
{
    new CompletionCloser(dialog); // owned by the dialog
}
