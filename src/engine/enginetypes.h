#pragma once
// Plain values exchanged with the transcoding engine: what a task reads and writes, and what its
// events carry. Copyable, registered with Qt's type system for queued signals.

#include <cstdint>
#include <vector>

#include <QImage>
#include <QMetaType>
#include <QPoint>
#include <QSize>
#include <QString>

#include "base/taskoutcome.h"
#include "base/textcue.h"
#include "engine/encodesettings.h"

namespace marvane {

// One source file and the demuxer to force, if any.
struct InputOptions
{
    QString fileName;
    QString format; // a demuxer to force ("mpegts"); empty: FFmpeg finds the file's
};

// One key of an output's global metadata ("creation_time", "2009-03-05T12:34:56Z").
struct MetadataEntry
{
    QString key;
    QString value;
};

// A chapter of an output: it starts startUs after the output's first picture and runs to the
// next chapter's start (the last to the end).
struct ChapterMark
{
    int64_t startUs = 0;
    QString title;
};

// How the text track of textCues is written and labelled.
enum class TextTrackCodec { MovText, SubRip };
struct TextTrackLabel
{
    TextTrackCodec codec = TextTrackCodec::MovText;
    QString title;    // the track's name in players; empty: none
    QString language; // ISO 639-2 ("eng", "chi"); empty: none
    // Players show the track unasked; off leaves it for the viewer to choose.
    bool shownByDefault = false;
};

// One output file and what it is made of.
struct OutputOptions
{
    QString fileName;
    EncodeSettings settings;
    // Call the engine's video output hook for this task's frames. Off: the frames go straight
    // from the filter chain to the encoder, with no 32-bit picture made at all.
    bool videoOutputHook = true;
    // Captions the output carries as a text track beside the picture, written and labelled as
    // textTrack says; empty: no text track.
    std::vector<TextCue> textCues = {};
    TextTrackLabel textTrack = {};
    // The video stream and every audio stream go from the source to the output packet for
    // packet, nothing decoded or encoded; the settings name only the muxer. The hook is never
    // called.
    bool copyStreams = false;
    // Chapters of the output, in rising order; empty: none.
    std::vector<ChapterMark> chapters = {};
    // Global metadata over the settings': an entry replaces a key the settings gave.
    std::vector<MetadataEntry> metadata = {};
    // MP4 and MOV: also write the keys the muxer has no atom for, as metadata tags.
    bool metadataAsTags = false;
};

struct ProgressInfo
{
    int taskIndex = -1;
    int64_t encodedUs = 0; // microseconds of output written so far
};

struct TaskEndInfo
{
    int taskIndex = -1; // -1: no task is left
    TaskResult result;
};

// One call of the video output hook. The image wraps the frame's own pixels (32-bit BGRA,
// QImage::Format_ARGB32 on little-endian machines): drawing into it changes the frame that is
// encoded. It is valid only during the call.
struct HookInfo
{
    int taskIndex = -1;
    QImage *bitmap = nullptr;
    int64_t frameNumber = 0; // 1 for the task's first frame
    int64_t pts = 0;         // microseconds from the source's first frame
    bool update = true;
    bool stopHook = false; // set true: no further calls for this task
    QSize frameSize;       // the picture's size, also when no bitmap is handed over
};

// What an overlay hook gives back for one frame: a premultiplied ARGB32 picture
// (QImage::Format_ARGB32_Premultiplied) to lay over the frame with its top-left corner at topLeft,
// parts outside the frame cut off. A null image leaves the frame untouched, and the engine then
// never turns it into a 32-bit picture. The engine only reads the image, possibly after the call
// has returned, so a hook may hand out an image it keeps.
struct FrameOverlay
{
    QImage image;
    QPoint topLeft;
};

} // namespace marvane

Q_DECLARE_METATYPE(marvane::ProgressInfo)
Q_DECLARE_METATYPE(marvane::TaskEndInfo)
