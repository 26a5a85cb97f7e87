#pragma once

#include "apptestapp.h"
#include "messages/messagewindow.h"
#include "support/gallerydir.h"
#include "widgets/bitmapresource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// Shots of the dialogs go here, beside the controls' gallery.
inline const QString kGalleryDir = GalleryDir();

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
