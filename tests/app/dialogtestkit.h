#pragma once

#include "controls/bitmapresource.h"
#include "controls/messagewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// Shots of the dialogs go here, beside the controls' gallery.
inline const QString kGalleryDir = QStringLiteral(TM_BINARY_DIR "/gallery");

// The one QApplication of the app test program; the resources come from the source tree.
inline void EnsureDialogTestApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
}

// A control of a window by its id.
template <class T> T* Control(QWidget* window, int id)
{
    T* control = window->findChild<T*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

inline void Click(QWidget* window, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(window, id), Qt::LeftButton);
}
