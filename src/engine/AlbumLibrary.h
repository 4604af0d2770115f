// How a download uses the library: which pictures it leaves out and what
// it does with a picture whose bytes arrived before.
#pragma once

enum class DuplicateMode {
    Keep, // stored again
    Link, // a hard link to the earlier file takes its place
    Skip, // removed; the library points at the earlier file
};

struct LibraryOptions {
    // Fetch pictures that arrived once and were then deleted from disk.
    bool m_bRefetchDeleted = false;
    // A known album under a new name moves to the new name's folder
    // (otherwise it keeps the folder it had).
    bool m_bFollowRenames = false;
    DuplicateMode m_duplicates = DuplicateMode::Keep;
    // Each album's "album.json" beside its pictures, kept in step.
    bool m_bMetadata = false;
};
