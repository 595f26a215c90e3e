#pragma once

#include "media/MediaDeviceModel.h"

#include <optional>
#include <string>

// The media device's model as text: one line per thing that happened, and a
// line for each answer the device gave, so that a run of the real engine can
// be written down and replayed into the model.
//
//   open on-load | open on-start        play   pause   seek MS   close   ask   settle
//   start-file ENTRY   file-loaded   load-refused ERROR   end-file ENTRY ERROR
//   video-track yes|no   load-length MS|none   started-length MS|none
//   video-reconfig   frame   held-frame-shown   open-time-up
//   restart
//   changed time-pos|duration|paused GENERATION VALUE|none
//   end-check GENERATION yes|no yes|no          (end reached, paused)
//   coming yes|no   cue-added SERIAL ENTRY   reload-added ENTRY
//   take-over on-load|on-start   hold
//   = MODE POSITION LENGTH                      an answer: stopped 0 3000
//   = failed                                    Open failed
//   # ...                                       a comment
namespace MediaDeviceTrace {

std::string line(const MediaDeviceModel::News& news);
std::optional<MediaDeviceModel::News> parseNews(const std::string& line);

// The answer line for the model as it stands (asks it for its position).
std::string answer(MediaDeviceModel& model);

} // namespace MediaDeviceTrace
