#include "forms/OrvinProgram.h"

#include "forms/ProgramTranslation.h"
#include "forms/SkinFonts.h"

#include <QApplication>
#include <clocale>

OrvinProgram::OrvinProgram(const SkinPictures& skin) : Form1(nullptr, skin)
{
    Form1.Form2 = &Form2;
    Form1.MediaPlayer1->setDisplay(Form2.Panel1);
}

OrvinProgram::~OrvinProgram()
{
    // The video window goes first: the device must not draw into it afterwards.
    Form1.MediaPlayer1->setDisplay(nullptr);
    Form1.Form2 = nullptr;
}

void prepareApplication()
{
    std::setlocale(LC_NUMERIC, "C"); // the media engine refuses any other
    QApplication::setApplicationName(QStringLiteral("Orvin Player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvin Player"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvin-player"));
    installProgramTranslation();
    replaceMissingSkinFonts();
}
