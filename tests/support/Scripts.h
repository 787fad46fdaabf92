#pragma once

#include "core/PrivateFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace corvantine {

/// Writes an executable shell script, to stand in for an outside program.
inline void writeScript(const QString& path, const QByteArray& body)
{
    ASSERT_TRUE(PrivateFiles::write(path, "#!/bin/sh\n" + body + '\n'));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace corvantine
