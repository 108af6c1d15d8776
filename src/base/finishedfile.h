#pragma once
// Putting a finished file in place so that "finished" means on disk: a file reported finished
// survives a power cut the moment the report is made, under its own name, whole.
// Callable from any thread; nothing throws.

#include <functional>

#include <QByteArray>

namespace marvane {

// The three system calls, each giving 0 or an errno, seen from outside so that a test can record
// the order they are made in.
struct PlacementSteps
{
    std::function<int(const QByteArray &path)> syncFile;
    std::function<int(const QByteArray &from, const QByteArray &to)> rename;
    std::function<int(const QByteArray &folder)> syncFolder;
};
const PlacementSteps &systemPlacementSteps();

// Gives the complete file at `from` the name `to` (file-name bytes), replacing an older file of
// that name in one step: the file's data is flushed first, so that the name never points at
// data still in the cache; then it is renamed; then the folder that holds the new name is
// flushed, so that the rename itself is on disk. Returns 0 or the errno of the step that failed;
// a failure before the rename leaves both names as they were.
int placeFinishedFile(const QByteArray &from, const QByteArray &to,
                      const PlacementSteps &steps = systemPlacementSteps());

} // namespace marvane
