// The engine object itself: what it tells the host about its start.
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "TestDirs.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

TEST(GleanerEngine, ADamagedSettingsFileIsToldOnce)
{
    TempDir appDir;
    WriteFileBytes(appDir.File("soft.dat"), QByteArray(19808, '\xEE'));
    RecordingHost host;
    CGleanerEngine engine(host, appDir.Path());
    EXPECT_TRUE(host.Messages().isEmpty()); // the front end chooses when
    engine.ReportSettingsProblem();
    engine.ReportSettingsProblem();
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains("soft.dat.damaged-")) << host.Messages()[0].toStdString();
    for (const DownloadParams &params : engine.m_settings.m_params) {
        EXPECT_TRUE(AreValidParams(params));
    }
}

TEST(GleanerEngine, ASoundSettingsFileIsNotMentioned)
{
    TempDir appDir;
    RecordingHost host;
    CGleanerEngine(host, appDir.Path()).ReportSettingsProblem(); // first start: factory values
    CGleanerEngine(host, appDir.Path()).ReportSettingsProblem();
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
