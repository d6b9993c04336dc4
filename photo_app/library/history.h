#pragma once
// The catalog's record of settings changes beyond the undo stack: `history`,
// one row per photo and undo step made in the Edit workspace, written once
// when the step is final; and `snapshots`, the versions the user keeps.

#include "photo_app/library/library.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace photo_app::library {

inline constexpr std::size_t kMaxHistoryLabelChars = 200;

inline constexpr std::string_view kInsertHistory =
    "INSERT INTO history (photo, label, settings, at) VALUES (?1, ?2, ?3, ?4)";
inline constexpr std::string_view kInsertSnapshot =
    "INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, ?2, ?3, ?4)";

// Writes the top undo step to `history` when it is still pending: one row for
// each of its photos whose settings changed, with the step's label cut to 200
// characters and `at` (whole seconds since 1970). The step is then sealed, so
// a later change never merges into a step whose rows are already written.
// Failed rows are dropped.
void commit_history(Library& library, std::int64_t at);

// The photo's snapshots in the order they were taken.
Result<std::vector<SettingsEntry>> load_snapshots(Catalog& catalog, std::int64_t photo);

// Keeps the settings (brought into range) as a version of the photo named
// `name` (cut to 200 characters).
Status insert_snapshot(Catalog& catalog, std::int64_t photo, std::string_view name, const Settings& settings,
                       std::int64_t at);

}  // namespace photo_app::library
