// The playlist's operations at growing row counts, through the window's own
// handlers: each operation is timed together with the painting it causes
// (the pending events are processed inside the timed span). Adding a row
// opens the file dialog; its time is taken up to the moment the dialog shows
// (the list work and the status repaint before it), and the dialog is then
// cancelled. Prints: operation rows median min max (milliseconds).
//
// Usage: orvin-bench-playlist REPEATS ROWS...

#include "forms/OrvinProgram.h"
#include "toolkit/GuardedApplication.h"

#include "BenchClock.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Notes when the file dialog shows and cancels it at once.
class DialogCanceller : public QObject {
public:
    explicit DialogCanceller(QDialog* dialog) : dialog(dialog) { dialog->installEventFilter(this); }
    double shownAtMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog && event->type() == QEvent::Show) {
            shownAtMs = BenchClock::wallMs();
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog* dialog;
};

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void fill(TForm1& form, int rows)
{
    form.StringGrid1->setRowCount(1);
    form.StringGrid2->setRowCount(1);
    form.StringGrid1->setRowCount(rows + 1);
    form.StringGrid2->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Песен номер %1 - изпълнител").arg(i);
        form.StringGrid1->setCell(i, name);
        form.StringGrid2->setCell(i, QStringLiteral("/music/album/") + name + QStringLiteral(".mp3"));
    }
    form.StringGrid1->setCell(rows, TForm1::PlaceholderText);
    form.CurrentRow = 0;
    form.StringGrid1->selectRow(0);
    settle();
}

void sendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void report(const char* operation, int rows, const std::vector<double>& samples)
{
    const auto s = BenchClock::summarise(samples);
    std::printf("%s %d %.4f %.4f %.4f\n", operation, rows, s.median, s.min, s.max);
    std::fflush(stdout);
}

// Times `repeats` runs of operation (after `prepare`, untimed, before each).
void measure(const char* name, int rows, int repeats, const std::function<void()>& prepare,
             const std::function<void()>& operation)
{
    std::vector<double> samples;
    for (int i = 0; i < repeats; ++i) {
        prepare();
        settle();
        const double start = BenchClock::wallMs();
        operation();
        settle();
        samples.push_back(BenchClock::wallMs() - start);
    }
    report(name, rows, samples);
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    prepareApplication();
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvin-bench-playlist REPEATS ROWS...\n");
        return 2;
    }
    const int repeats = args[1].toInt();
    OrvinProgram program;
    TForm1& form = program.Form1;
    form.Timer4->OnTimer = nullptr; // the bench gives the row scroller's ticks itself
    form.show();
    {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    DialogCanceller canceller(form.OpenDialog1);
    const auto nothing = [] {};

    for (const QString& rowsText : args.mid(2)) {
        const int rows = rowsText.toInt();
        fill(form, rows);
        const auto atFirstRow = [&] {
            form.CurrentRow = 0;
            form.StringGrid1->selectRow(0);
        };
        const auto atMiddleRow = [&] {
            form.StringGrid1SelectCell(rows / 2);
            form.StringGrid1->selectRow(rows / 2);
        };
        form.N7Click(); // the dialog's first showing builds it: not measured
        for (auto [name, add] : {std::pair{"add-above", &TForm1::N7Click}, {"add-below", &TForm1::N8Click}}) {
            std::vector<double> samples;
            for (int i = 0; i < repeats; ++i) {
                atFirstRow();
                settle();
                const double start = BenchClock::wallMs();
                (form.*add)();
                samples.push_back(canceller.shownAtMs - start);
                settle();
            }
            report(name, rows, samples);
        }
        fill(form, rows);
        measure("delete-first", rows, repeats, atFirstRow, [&] { form.N1Click(); });
        measure("move-up", rows, repeats, atMiddleRow, [&] { form.N3Click(); });
        measure("move-down", rows, repeats, atMiddleRow, [&] { form.N5Click(); });
        measure("select-next-key", rows, repeats, atMiddleRow, [&] { sendKey(form.StringGrid1, Qt::Key_Down); });
        measure("select-end-home", rows, repeats, nothing, [&] {
            sendKey(form.StringGrid1, form.StringGrid1->row() == 0 ? Qt::Key_End : Qt::Key_Home);
        });
        measure("repaint-list", rows, repeats, nothing, [&] { form.StringGrid1->viewport()->repaint(); });
        measure("repaint-window", rows, repeats, nothing, [&] { form.repaint(); });
        measure("row-scroller-tick", rows, repeats, atMiddleRow, [&] { form.Timer4Timer(); });
    }
    return 0;
}
