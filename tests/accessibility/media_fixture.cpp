// Prints the path of a test media file made by MediaFixtures, for the
// accessibility tests' scripts:  orvin-media-fixture FORMAT SECONDS NAME
#include "MediaFixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: orvin-media-fixture FORMAT SECONDS NAME\n");
        return 2;
    }
    const QString path = MediaFixtures::tone(arguments[1], arguments[2].toInt(), arguments[3]);
    std::printf("%s\n", path.toUtf8().constData());
    return 0;
}
