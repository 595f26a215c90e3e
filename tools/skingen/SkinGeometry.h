#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Where the main window's controls stand, in window pixels: the skin is
// drawn around them (calm areas under texts, sockets under buttons).
namespace skin {

inline constexpr QSize backgroundSize{640, 624};
inline constexpr QSize buttonSize{50, 28};
inline constexpr QSize windowButtonSize{15, 15};
inline constexpr QSize thumbSize{27, 27};
inline constexpr QSize trackSize{453, 6};
inline constexpr int trackVisibleWidth = 435;
inline constexpr QSize fillSize{48, 4};

inline constexpr QPoint playPlace{112, 280};
inline constexpr QPoint forwardPlace{200, 360};
inline constexpr QPoint rewindPlace{304, 384};
inline constexpr QPoint stopPlace{416, 360};
inline constexpr QPoint openPlace{496, 280};
inline constexpr QPoint closePlace{488, 112};
inline constexpr QPoint minimisePlace{512, 136};
inline constexpr QPoint thumbPlace{124, 224};
inline constexpr QPoint trackPlace{120, 237};

// The body: a superellipse, and a pedestal below it that carries the
// playlist panel down to the bottom edge.
inline constexpr QPointF bodyCentre{320, 290};
inline constexpr double bodyHalfWidth = 303;  // columns 17..622
inline constexpr double bodyHalfHeight = 263; // rows from 27
inline constexpr double bodyRoundness = 2.8;
inline const QRectF pedestal{178, 380, 284, 270};
inline constexpr double stoneWidth = 20;
inline constexpr double rimWidth = 24;

// The hole through the window, with its red rim around it.
inline const QRectF slot{190, 318, 260, 28};
inline constexpr double slotRimWidth = 7;

// The read-out panel at the top and the playlist panel at the bottom.
inline const QRectF readoutPanel{222, 28, 216, 148};
inline const QRectF playlistPanel{192, 436, 256, 172};
inline const QRect playlistFrame{236, 476, 167, 98}; // bevel around the grid
inline const QRect playlistGrid{240, 480, 158, 89};

// The calm strip behind the seek bar and the status line.
inline const QRectF seekStrip{106, 204, 464, 78};

} // namespace skin
