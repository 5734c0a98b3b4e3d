#pragma once
// The main window with the web engine running for its preview page.
#include "../shell/MainWindowFixture.h"

#include <unistd.h>

#include "preview/PreviewScheme.h"

class PreviewEngineTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        pw::PreviewScheme::registerScheme();
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TWebBrowser::setEngineEnabled(true);
    }
};
