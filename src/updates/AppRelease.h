#pragma once

#include "core/Json.h"

namespace corvantine {

/// One downloadable archive.
struct UpdateArtifact {
    QString url;
    /// In lower-case hexadecimal.
    QString sha256;
    /// In bytes.
    qint64 size = 0;

    bool operator==(const UpdateArtifact&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateArtifact, (), (url, sha256, size))

/// The latest release, as the signed feed describes it.
struct AppRelease {
    QString version;
    QString publishedAt;
    QString notes;
    UpdateArtifact macos;
    /// Validated, but never downloaded.
    UpdateArtifact windows;

    bool operator==(const AppRelease&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppRelease, (), (version, publishedAt, notes, macos, windows))

} // namespace corvantine
