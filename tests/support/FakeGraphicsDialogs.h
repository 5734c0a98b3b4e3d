#pragma once
// A strict fake of the colour and picture dialogs and the picture windows:
// each dialog plays back a scripted answer; a dialog or window the test did
// not expect fails it, and so does a scripted answer or an expected window
// that never came.
#include "platform/services/GraphicsDialogs.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <optional>

class FakeGraphicsDialogs : public pw::GraphicsDialogs {
public:
    // Answers in order; nullopt / an empty path: the user cancels.
    std::deque<std::optional<quint32>> colorAnswers;
    std::deque<QString> pictureAnswers;
    // How many property and viewer windows the test expects to open.
    int propertiesExpected = 0;
    int viewsExpected = 0;

    QList<quint32> colorInitials;  // the colour each colour dialog opened on
    QStringList pictureFilters;    // the filter of each picture dialog
    QStringList propertiesShown;   // the paths of the property windows
    QStringList viewsShown;        // the paths of the viewers

    ~FakeGraphicsDialogs() override
    {
        EXPECT_TRUE(colorAnswers.empty()) << colorAnswers.size() << " colour dialog answer(s) never asked for";
        EXPECT_TRUE(pictureAnswers.empty()) << pictureAnswers.size() << " picture dialog answer(s) never asked for";
        EXPECT_GE(propertiesShown.size(), propertiesExpected) << "expected properties window never opened";
        EXPECT_GE(viewsShown.size(), viewsExpected) << "expected viewer never opened";
    }

    std::optional<quint32> chooseColor(quint32 initial) override
    {
        colorInitials << initial;
        if (colorAnswers.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return std::nullopt;
        }
        const std::optional<quint32> a = colorAnswers.front();
        colorAnswers.pop_front();
        return a;
    }
    QString openPicture(const QString& filter) override
    {
        pictureFilters << filter;
        if (pictureAnswers.empty()) {
            ADD_FAILURE() << "unexpected picture dialog";
            return QString();
        }
        const QString a = pictureAnswers.front();
        pictureAnswers.pop_front();
        return a;
    }
    void showProperties(const QString& path) override
    {
        propertiesShown << path;
        if (propertiesShown.size() > propertiesExpected)
            ADD_FAILURE() << "unexpected properties window for " << path.toStdString();
    }
    void viewFullScreen(const QString& path) override
    {
        viewsShown << path;
        if (viewsShown.size() > viewsExpected)
            ADD_FAILURE() << "unexpected viewer for " << path.toStdString();
    }
};
