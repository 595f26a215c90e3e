// The media device's tags: what the engine parsed of the open file's tags,
// asked for once the file is open and handed on to whoever listens.
#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"

#include <mpv/client.h>

namespace {

QList<TrackTags::Field> fieldsOf(const mpv_node& node)
{
    QList<TrackTags::Field> fields;
    if (node.format != MPV_FORMAT_NODE_MAP || !node.u.list)
        return fields;
    const mpv_node_list& map = *node.u.list;
    for (int i = 0; i < map.num; ++i) {
        const mpv_node& value = map.values[i];
        if (map.keys && map.keys[i] && value.format == MPV_FORMAT_STRING && value.u.string)
            fields.append({QByteArray(map.keys[i]), QByteArray(value.u.string)});
    }
    return fields;
}

} // namespace

// Asked without waiting, behind the load: the answer comes with the events.
void MediaDevice::askForTags()
{
    if (engine->mpv)
        mpv_get_property_async(engine->mpv->handle(), MediaEngineNews::tagged(MediaEngineNews::Tags, ++engine->tagsAsked),
                               "metadata", MPV_FORMAT_NODE);
}

// The answer to askForTags, when the event is one: told to listeners while
// the file it was asked for is open (the answer for a file before an Open
// is dropped, whether it arrives while that Open waits or after it).
bool MediaDevice::readTags(const mpv_event& event)
{
    if (event.event_id != MPV_EVENT_GET_PROPERTY_REPLY || (event.reply_userdata & 0xff) != MediaEngineNews::Tags)
        return false;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    // The engine may answer after a later load has come through: the serial tells.
    if (!isOpen() || engine->model.waitsForOpen()
        || event.reply_userdata != MediaEngineNews::tagged(MediaEngineNews::Tags, engine->tagsAsked))
        return true;
    TrackTags tags;
    if (event.error >= 0 && property && property->format == MPV_FORMAT_NODE && property->data)
        tags = TrackTags::fromFields(fieldsOf(*static_cast<const mpv_node*>(property->data)));
    emit tagsRead(tags);
    return true;
}
