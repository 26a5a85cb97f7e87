#pragma once

#include "render/encoderdriver.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// One output profile file as the encoder needs it: the extension and the eight current values.
struct CShippedProfile
{
    QString m_strFile;
    QString m_strExt;
    CEncodeProfileTexts m_texts;
    std::array<QStringList, kParamCount> m_values; // each parameter's value list
};

// Every profile file (*.xml, any case) below the program folder's profile/avoutput, in name order.
// A file that cannot be read is returned with an empty extension, so the test reports it.
std::vector<CShippedProfile> ReadShippedProfiles(const QString& programFolder);
