/*
 * Turns the model's news into lines of text and back, so that both directions agree on one format.
 * The table kindNames drives them: line() finds a row by kind, parseNews() finds it by its word,
 * and the row's Fields value tells writeFields and readFields what follows. Those two switches
 * must keep the same fields in the same order, or a written line no longer reads back as the same
 * news. answer() stands apart: it writes the model's state, which parseNews() does not read.
 */
#include "media/MediaDeviceTrace.h"

#include <array>
#include <sstream>
#include <utility>

namespace MediaDeviceTrace {
namespace {

using News = MediaDeviceModel::News;
using Kind = News::Kind;
using Watched = MediaDeviceModel::Watched;

// The name of each kind of news, and which fields its line carries.
enum class Fields { None, LengthKnown, Ms, Entry, Error, EntryError, Flag, Value, Changed, EndCheck, SerialEntry };
// One row of the format: the word that opens the line and the layout of what comes after it.
struct KindName {
    Kind kind;
    const char* name;
    Fields fields;
};
// Searched from the top in both directions, so each kind and each word may stand here only once. A
// new kind needs a row: without one, line() writes it as a bare "#" and the news is lost to a
// replay.
constexpr std::array kindNames{
    KindName{Kind::Open, "open", Fields::LengthKnown},
    KindName{Kind::Play, "play", Fields::None},
    KindName{Kind::Pause, "pause", Fields::None},
    KindName{Kind::Seek, "seek", Fields::Ms},
    KindName{Kind::Close, "close", Fields::None},
    KindName{Kind::Asked, "ask", Fields::None},
    KindName{Kind::Settle, "settle", Fields::None},
    KindName{Kind::StartFile, "start-file", Fields::Entry},
    KindName{Kind::FileLoaded, "file-loaded", Fields::None},
    KindName{Kind::LoadRefused, "load-refused", Fields::Error},
    KindName{Kind::EndFile, "end-file", Fields::EntryError},
    KindName{Kind::VideoTrack, "video-track", Fields::Flag},
    KindName{Kind::LoadLength, "load-length", Fields::Value},
    KindName{Kind::StartedLength, "started-length", Fields::Value},
    KindName{Kind::VideoReconfig, "video-reconfig", Fields::None},
    KindName{Kind::FrameDrawn, "frame", Fields::None},
    KindName{Kind::HeldFrameShown, "held-frame-shown", Fields::None},
    KindName{Kind::OpenTimeUp, "open-time-up", Fields::None},
    KindName{Kind::Restart, "restart", Fields::None},
    KindName{Kind::Changed, "changed", Fields::Changed},
    KindName{Kind::EndCheck, "end-check", Fields::EndCheck},
    KindName{Kind::Coming, "coming", Fields::Flag},
    KindName{Kind::CueAdded, "cue-added", Fields::SerialEntry},
    KindName{Kind::ReloadAdded, "reload-added", Fields::Entry},
    KindName{Kind::TakeOver, "take-over", Fields::LengthKnown},
    KindName{Kind::Hold, "hold", Fields::None},
    KindName{Kind::NewEngine, "new-engine", Fields::None},
    KindName{Kind::FirstSoundDue, "first-sound-due", Fields::None},
};

// Indexed by the number of the Watched value, so the order must follow that enum. The words belong
// to the trace alone: the third is "paused", while the engine's property is called "pause".
constexpr std::array<const char*, MediaDeviceModel::watchedCount> watchedNames{
    "time-pos", "duration", "paused"};

const char* yesNo(bool flag)
{
    return flag ? "yes" : "no";
}

std::string valueText(std::optional<int> value)
{
    return value ? std::to_string(*value) : std::string("none");
}

// A word other than "yes" leaves the flag false, so only the returned bool tells "no" from a
// malformed line.
bool readYesNo(std::istream& in, bool& flag)
{
    std::string word;
    in >> word;
    flag = word == "yes";
    return word == "yes" || word == "no";
}

// "none" is a value that is absent, which is not the same as 0. std::stoi throws on an empty word,
// on one that does not start with a number and on one too large for an int; each of these becomes
// false here, so a bad line cannot end a replay with an exception.
bool readValue(std::istream& in, std::optional<int>& value)
{
    std::string word;
    in >> word;
    if (word == "none") {
        value.reset();
        return true;
    }
    try {
        value = std::stoi(word);
        return true;
    } catch (...) {
        return false;
    }
}

// An unknown word leaves the caller's value as it was.
bool readWatched(std::istream& in, Watched& watched)
{
    std::string word;
    in >> word;
    for (std::size_t i = 0; i < watchedNames.size(); ++i) {
        if (word == watchedNames[i]) {
            watched = Watched(i);
            return true;
        }
    }
    return false;
}

// Reads what writeFields wrote after the first word. For example, "changed duration 4 3000" gives
// the watched value at index 1, generation 4 and the value 3000. A false return may leave the news
// half filled, so the caller must drop it.
bool readFields(std::istream& in, Fields fields, News& news)
{
    switch (fields) {
    case Fields::None:
        return true;
    case Fields::LengthKnown: {
        std::string word;
        in >> word;
        // A missing or misspelt word falls to OnLoad here, but the check below then refuses the
        // line.
        news.lengthKnown = word == "on-start" ? MediaDeviceModel::LengthKnown::OnStart
                                              : MediaDeviceModel::LengthKnown::OnLoad;
        return word == "on-start" || word == "on-load";
    }
    case Fields::Ms:
        return bool(in >> news.ms);
    case Fields::Entry:
        return bool(in >> news.entry);
    case Fields::Error:
        return bool(in >> news.error);
    case Fields::EntryError:
        return bool(in >> news.entry >> news.error);
    case Fields::Flag:
        return readYesNo(in, news.flag);
    case Fields::Value:
        return readValue(in, news.value);
    case Fields::Changed:
        // The && chain matters: it reads from left to right and stops at the first field that
        // fails.
        return readWatched(in, news.watched) && (in >> news.generation) && readValue(in, news.value);
    case Fields::EndCheck:
        return (in >> news.generation) && readYesNo(in, news.flag) && readYesNo(in, news.flag2);
    case Fields::SerialEntry:
        return bool(in >> news.generation >> news.entry);
    }
    return false;
}

// Each field brings its own leading space, so a kind without fields ends right after its word.
void writeFields(std::ostream& out, Fields fields, const News& news)
{
    switch (fields) {
    case Fields::None:
        break;
    case Fields::LengthKnown:
        out << (news.lengthKnown == MediaDeviceModel::LengthKnown::OnStart ? " on-start" : " on-load");
        break;
    case Fields::Ms:
        out << ' ' << news.ms;
        break;
    case Fields::Entry:
        out << ' ' << news.entry;
        break;
    case Fields::Error:
        out << ' ' << news.error;
        break;
    case Fields::EntryError:
        out << ' ' << news.entry << ' ' << news.error;
        break;
    case Fields::Flag:
        out << ' ' << yesNo(news.flag);
        break;
    case Fields::Value:
        out << ' ' << valueText(news.value);
        break;
    case Fields::Changed:
        out << ' ' << watchedNames[std::size_t(news.watched)] << ' ' << news.generation << ' '
            << valueText(news.value);
        break;
    case Fields::EndCheck:
        out << ' ' << news.generation << ' ' << yesNo(news.flag) << ' ' << yesNo(news.flag2);
        break;
    case Fields::SerialEntry:
        out << ' ' << news.generation << ' ' << news.entry;
        break;
    }
}

const char* modeName(MediaDeviceModel::Mode mode)
{
    switch (mode) {
    case MediaDeviceModel::Mode::NotOpen:
        return "not-open";
    case MediaDeviceModel::Mode::Stopped:
        return "stopped";
    case MediaDeviceModel::Mode::Playing:
        return "playing";
    case MediaDeviceModel::Mode::Paused:
        return "paused";
    }
    // Reached only by a number that is none of the enum's values above.
    return "?";
}

} // namespace

std::string line(const News& news)
{
    for (const KindName& name : kindNames) {
        if (name.kind == news.kind) {
            std::ostringstream out;
            out << name.name;
            writeFields(out, name.fields, news);
            return out.str();
        }
    }
    // The mark of a comment line, which parseNews() turns into no news.
    return "#";
}

std::optional<News> parseNews(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    for (const KindName& name : kindNames) {
        if (word == name.name) {
            News news;
            news.kind = name.kind;
            if (!readFields(in, name.fields, news))
                return std::nullopt;
            return news;
        }
    }
    // Empty lines, comments and "=" answer lines end here as well, since no row has such a first
    // word. The caller has to tell them from a misspelt line itself.
    return std::nullopt;
}

std::string answer(MediaDeviceModel& model)
{
    // Asked first, because a failed Open is written without mode, position or length.
    if (model.openStep() == MediaDeviceModel::OpenStep::Failed)
        return "= failed";
    std::ostringstream out;
    out << "= " << modeName(model.mode()) << ' ' << model.position() << ' ' << model.length();
    return out.str();
}

} // namespace MediaDeviceTrace
