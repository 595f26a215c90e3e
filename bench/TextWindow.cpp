// A second start-up reference: the bare frameless window showing the skin's
// texts in their fonts (plain labels, no pictures, no player). It shows what
// any window costs that draws those texts in its first frame.

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {
struct SkinText {
    const char* text;
    const char* family;
    int pixelSize;
    bool bold;
};

// The texts of the main window at start, each in the font that draws it.
constexpr SkinText skinTexts[] = {
    {"0%", "Liberation Serif", 16, true},
    {"00:00", "Liberation Serif", 27, true},
    {"00:00", "Liberation Sans", 11, false},
    {"Общо време:", "Liberation Sans", 11, false},
    {"Изминали:", "Liberation Sans", 11, false},
    {"0%", "Liberation Sans", 11, false},
    {"00:00", "Liberation Sans", 11, false},
    {"Оставащо време:", "Liberation Sans", 11, false},
    {"Стоп", "Liberation Sans", 11, true},
    {"Стоп", "Liberation Sans", 11, true},
    {"Няма", "Liberation Sans", 11, true},
    {"Тип файл:", "Liberation Sans", 11, false},
    {"?", "Liberation Sans", 16, true},
    {"Няма заредена песен", "Liberation Serif", 16, true},
    {"<празно>", "Liberation Sans", 13, true},
};
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(640, 624);
    int y = 0;
    for (const SkinText& t : skinTexts) {
        QFont font(QString::fromLatin1(t.family));
        font.setPixelSize(t.pixelSize);
        font.setBold(t.bold);
        auto* label = new QLabel(QString::fromUtf8(t.text), &window);
        label->setFont(font);
        label->move(20, y += 36);
        label->adjustSize();
    }
    window.move(161, 111);
    window.show();
    return application.exec();
}
