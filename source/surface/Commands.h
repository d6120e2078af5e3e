#pragma once

namespace kelvo
{
/** The commands of the Edit and track menus, each by the id its menu item carries. The menus, the
    keyboard shortcuts, the clipboard and the tests all name them from here, so renumbering an item
    cannot change what a key does. Fills and inspirations are ranges: the first id plus the index
    of the groove or the bank. */
enum class Command : int
{
    copyBlock = 1, pasteBlock = 2, duplicateBlock = 3, clearRange = 4,
    fillFirst = 10,
    rotateLeft = 30, rotateRight = 31, reverse = 32, humanize = 33, clearNotes = 34, euclidean = 35,
    duplicateTrack = 38, loadSoundFile = 39,
    undo = 40, redo = 41, moveUp = 42, moveDown = 43, deleteTrack = 44,
    copyTrack = 50, copySteps = 51, cutTrack = 52, pasteTrack = 53,
    outputFirst = 60, // 60..75: the track's output (the multi-output plug-in's)
    evolve = 90,
    inspireFirst = 1000
};

/** The id of a command's menu item. */
constexpr int menuId (Command command) noexcept { return static_cast<int> (command); }

} // namespace kelvo
