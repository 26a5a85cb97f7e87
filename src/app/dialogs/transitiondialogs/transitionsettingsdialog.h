#pragma once

#include "app/dialogs/transitiondialogs/transitiondialogtable.h"

#include <QDialog>
#include <utility>
#include <vector>

class CTransitionParam;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

// The settings dialog of one transition, built from its row of the dialog table: a drop-down list
// at the top left, the radio buttons below it, "Default" and "Random" at the right, "OK" and
// "Cancel" at the bottom. Nothing reaches the object before OK.
class CTransitionSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // The object is not owned and must outlive the dialog; null edits nothing.
    CTransitionSettingsDialog(const CTransitionDialogLayout& spec, CTransitionParam* param, QWidget* parent);

    const CTransitionDialogLayout& Spec() const { return m_spec; }
    // The values the controls show, read as OK reads them (first, second).
    std::pair<int, int> ShownValues() const;
    // True once OK has stored the shown values into the object.
    bool HasStored() const { return m_bStored; }

protected:
    // Shows the object's values; the class's constructor calls it once its object is known.
    void ShowStoredValues();
    virtual std::pair<int, int> DefaultValues() const = 0;
    virtual std::pair<int, int> RandomValues() const = 0;
    virtual void StoreValues(std::pair<int, int> values) = 0;

    void keyPressEvent(QKeyEvent* event) override;

private:
    struct CRadioGroup
    {
        const CValueControlLayout* m_pSpec = nullptr;
        std::vector<QRadioButton*> m_buttons;
        QButtonGroup* m_pGroup = nullptr;
    };

    void CreateControls();
    int CreateRadioGroup(CRadioGroup& group, const CValueControlLayout& spec, int y);
    QPushButton* CreateButton(int id, const char* text, QRect rect);
    void ShowValues(std::pair<int, int> values);
    void ShowValue(const CValueControlLayout& spec, int value);
    int ReadValue(const CValueControlLayout& spec) const;
    int GroupIndex(const CValueControlLayout& spec) const;
    void CheckOnly(CRadioGroup& group, QAbstractButton* button);

    void OnDefault();
    void OnRandom();
    void OnOk();

    const CTransitionDialogLayout& m_spec;
    CTransitionParam* m_pParam;
    CRadioGroup m_groups[2];
    QComboBox* m_pList = nullptr;
    bool m_bStored = false;
};

// Gives one transition class's dialog the three operations it uses of that class.
template <class Param, int Type> class CTransitionSettingsDialogOf : public CTransitionSettingsDialog
{
public:
    CTransitionSettingsDialogOf(Param* param, QWidget* parent)
        : CTransitionSettingsDialog(*FindTransitionDialogLayout(Type), param, parent), m_pTypedParam(param)
    {
        ShowStoredValues();
    }
    explicit CTransitionSettingsDialogOf(QWidget* parent) : CTransitionSettingsDialogOf(nullptr, parent) {}

protected:
    std::pair<int, int> DefaultValues() const override { return AsPair(Param::GetDefaultParam()); }
    std::pair<int, int> RandomValues() const override { return AsPair(Param::GetRandomParam()); }
    void StoreValues(std::pair<int, int> values) override
    {
        if constexpr (requires(Param & p) { p.SetParam(0); })
            m_pTypedParam->SetParam(values.first);
        else
            m_pTypedParam->SetParam(values.first, values.second);
    }

private:
    static std::pair<int, int> AsPair(int value) { return {value, 0}; }
    template <class T> static std::pair<int, int> AsPair(std::pair<int, T> values)
    {
        return {values.first, static_cast<int>(values.second)};
    }

    Param* m_pTypedParam;
};
