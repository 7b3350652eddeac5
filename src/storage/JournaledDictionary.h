// A dictionary kept in a keyed archive whose changes go to a journal beside it ("<path>.journal")
// until the journal is a few times as large as the archive; only then is the archive written again,
// whole, and the journal removed. A write so costs about the bytes of its own changes, and a map that grows
// by one entry at a time costs linear, not quadratic, disk writes. Readers that know only the
// archive see it as of its last whole write. Not thread-safe: one owner (thread or serial queue).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/value.h"
#include "storage/JournalFile.h"

class JournaledDictionary {
public:
    // With `setAsideDamage`, an archive whose reading left entries out, or that could not be read,
    // is first copied aside as it was ("<path>.damaged").
    JournaledDictionary(std::string path, platform::ArchiveReading reading, bool setAsideDamage = false);

    const std::string& path() const { return path_; }
    const std::string& journalPath() const { return journal_.path(); }

    // The archive's dictionary with the journal's changes applied in order. A journal record cut
    // short (a write interrupted) and whatever follows it are left out; a missing or unreadable
    // archive reads as empty.
    platform::Dictionary load();
    // Stores `changes` (entries set; a null value removes its key) of the dictionary that is now
    // `whole`: appended to the journal, or `whole` archived when the journal would outgrow the
    // archive. False when nothing could be written.
    bool write(const platform::Dictionary& whole, const platform::Dictionary& changes);
    // As above, making the whole dictionary only when it is archived.
    bool write(const std::function<platform::Dictionary()>& whole, const platform::Dictionary& changes);
    // Archives `whole` and drops the journal.
    bool writeWhole(const platform::Dictionary& whole);

private:
    std::string path_;
    platform::ArchiveReading reading_;
    bool setAsideDamage_;
    JournalFile journal_;
};
