#pragma once

#include "render/encoderdriver.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// One shipped output profile as the encoder needs it: the extension, the eight current values and
// each parameter's value list.
struct CShippedProfile
{
    QString m_strName;
    QString m_strExt;
    CProfileTexts m_texts;
    std::array<QStringList, kProfileParameterCount> m_values;
};

// Every profile of every group the catalogue reads from the program folder, in group order.
std::vector<CShippedProfile> ReadShippedProfiles(const QString& programFolder);
