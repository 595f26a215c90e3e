// Runs a fuzz target's entry point over files, as an ordinary test: every
// file of the folders (or the files) named on the command line is fed to it
// once. The committed seed corpus and every input that once failed are
// replayed this way by the normal and the sanitizer builds.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString location = QFile::decodeName(argv[i]);
        if (QFileInfo(location).isDir()) {
            QDirIterator files(location, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                if (!replay(files.next()))
                    return 1;
                ++replayed;
            }
        } else if (QFileInfo::exists(location)) {
            if (!replay(location))
                return 1;
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    // A replay of nothing would pass without testing anything.
    return replayed > 0 ? 0 : 1;
}
