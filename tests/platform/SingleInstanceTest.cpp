/*
 * Checks that a claim on a folder shuts out other claims, leaves other folders free and ends with
 * the object that holds it.
 */
#include "platform/SingleInstance.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

TEST(SingleInstance, AFolderHasOneOwnerAtATime)
{
    const QTemporaryDir home;
    const QString folder = home.filePath(u"support"_s);
    {
        SingleInstance first;
        EXPECT_TRUE(first.claim(folder));
        // The temporary dies at the end of its statement, so a claim it wins is given up at once.
        EXPECT_EQ(SingleInstance().claim(folder).error(), u"Corvantine is already running."_s);
        EXPECT_TRUE(SingleInstance().claim(home.filePath(u"other"_s)));
    }
    EXPECT_TRUE(SingleInstance().claim(folder));
}

} // namespace
} // namespace corvantine
