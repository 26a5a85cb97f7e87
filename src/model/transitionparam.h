#pragma once

#include <memory>
#include <utility>

class CTagDocument;

// TransitionType: the renderers dispatch on 0..17; 18 stands for a transition drawn at random.
enum TransitionType : int
{
    TRANSITION_ALPHA = 0,
    TRANSITION_ACCORDION = 1,
    TRANSITION_BLINDS = 2,
    TRANSITION_CIRCLE = 3,
    TRANSITION_CLOCK = 4,
    TRANSITION_CUBE_FLY = 5,
    TRANSITION_DIAGONAL_SWEEP = 6,
    TRANSITION_DOOR = 7,
    TRANSITION_FLIP = 8,
    TRANSITION_FLY = 9,
    TRANSITION_POLYGON = 10,
    TRANSITION_ROTATE_IN = 11,
    TRANSITION_SHUTTER = 12,
    TRANSITION_SPIN = 13,
    TRANSITION_SWEEP = 14,
    TRANSITION_TWIST = 15,
    TRANSITION_WIPE = 16,
    TRANSITION_ZOOM = 17,
    TRANSITION_RANDOM = 18,
};
// The random type comes last: every count follows from it.
constexpr int kConcreteTransitionCount = TRANSITION_RANDOM; // the types 0..17 that render
constexpr int kTransitionTypeCount = TRANSITION_RANDOM + 1;

// The element every transition is stored as, and its attribute naming the class.
inline constexpr const char kTransitionSettingElement[] = "TRANSITION_EFFECT_SETTING";
inline constexpr const char kTransitionNameAttribute[] = "NAME";

// The NAME text of a type 0..18 ("TRANSITION_EFFECT_ALPHA", ...); null for any other type.
const char* TransitionSettingName(int type);

class CTransitionParam;
// Opens the settings dialog of a transition; installed per type by the program's window layer,
// since the model links no widgets. Returns true when the user accepted new values.
using TransitionEditHandler = bool (*)(CTransitionParam& param);
// Fills the type's settings-dialog slot (null empties it); a type outside 0..18 is ignored.
void SetTransitionSettingsDialog(int type, TransitionEditHandler handler);

// One transition: its type (fixed at construction) and the one or two values of that type.
// Owned by exactly one holder (an effect record or the effect set).
class CTransitionParam
{
public:
    virtual ~CTransitionParam();

    int GetType() const { return m_nType; }

    // Appends one TRANSITION_EFFECT_SETTING element after the cursor's current element on the
    // current level; it becomes the current element. False when the document refuses the element
    // (for instance a second top-level element); nothing is written then.
    virtual bool Save(CTagDocument& doc) const;
    // Reads the values from the current TRANSITION_EFFECT_SETTING element. False when a key element
    // is missing: the values are kept and the cursor stays inside the element where the search failed.
    virtual bool Read(CTagDocument& doc);
    // Opens the settings dialog installed for its type; false without one, and always for the
    // random transition, which has nothing to set.
    virtual bool Edit();

    // (first value, second value); 0 for a value the type does not have, a flag as 0 or 1.
    virtual std::pair<int, int> GetValues() const { return {0, 0}; }
    virtual std::unique_ptr<CTransitionParam> Clone() const = 0;

protected:
    explicit CTransitionParam(int type) : m_nType(type) {}
    CTransitionParam(const CTransitionParam&) = default;
    CTransitionParam& operator=(const CTransitionParam&) = default;

    // What SetParam does with the values in GetValues order (unchecked).
    virtual void SetValues(int /*first*/, int /*second*/) {}
    friend void SetTransitionValues(CTransitionParam& param, int first, int second);
    // The constructor bodies every concrete class shares.
    void InitValues(bool random);
    void InitFromTemplate(const CTransitionParam& other);
    void InitFromElement(CTagDocument& doc); // throws false when a key element is missing

private:
    int m_nType;
};

// Gives a concrete class its Clone.
template <class Derived, int Type> class CTransitionParamOf : public CTransitionParam
{
public:
    std::unique_ptr<CTransitionParam> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    CTransitionParamOf() : CTransitionParam(Type) {}
};

// The values of a type by its default or random rule, as (first, second); used by the classes below.
std::pair<int, int> DefaultTransitionValues(int type);
std::pair<int, int> RandomTransitionValues(int type);

// Every concrete class has: a constructor from the current TRANSITION_EFFECT_SETTING element (throws
// false when a key element is missing), a constructor for default or random values, a constructor
// from a template (its values when it has the same type, else random ones), SetParam (unchecked),
// and GetDefaultParam / GetRandomParam, which do not touch any object.

#define TM_TRANSITION_CONSTRUCTORS(Class)                                                                    \
    explicit Class(CTagDocument& doc)                                                                        \
    {                                                                                                        \
        InitFromElement(doc);                                                                                \
    }                                                                                                        \
    explicit Class(bool random = false)                                                                      \
    {                                                                                                        \
        InitValues(random);                                                                                  \
    }                                                                                                        \
    explicit Class(const CTransitionParam& other)                                                            \
    {                                                                                                        \
        InitFromTemplate(other);                                                                             \
    }                                                                                                        \
    Class(const Class&) = default;                                                                           \
    Class& operator=(const Class&) = default

class CTransitionAlphaParam : public CTransitionParamOf<CTransitionAlphaParam, TRANSITION_ALPHA>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionAlphaParam);
    void SetParam(int mode) { m_nMode = mode; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_ALPHA).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_ALPHA).first; }
    std::pair<int, int> GetValues() const override { return {m_nMode, 0}; }

    int m_nMode = 0; // 0 normal, 1 fade to white, 2 fade to black

protected:
    void SetValues(int first, int) override { m_nMode = first; }
};

class CTransitionAccordionParam : public CTransitionParamOf<CTransitionAccordionParam, TRANSITION_ACCORDION>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionAccordionParam);
    void SetParam(int direction) { m_nDirection = direction; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_ACCORDION).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_ACCORDION).first; }
    std::pair<int, int> GetValues() const override { return {m_nDirection, 0}; }

    int m_nDirection = 0; // 0 left to right, 1 right to left

protected:
    void SetValues(int first, int) override { m_nDirection = first; }
};

class CTransitionBlindsParam : public CTransitionParamOf<CTransitionBlindsParam, TRANSITION_BLINDS>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionBlindsParam);
    void SetParam(int direction, int windowCount)
    {
        m_nDirection = direction;
        m_nWindowCount = windowCount;
    }
    static std::pair<int, int> GetDefaultParam() { return DefaultTransitionValues(TRANSITION_BLINDS); }
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_BLINDS); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_nWindowCount}; }

    int m_nDirection = 0;   // 0 left to right, 1 right to left
    int m_nWindowCount = 0; // 4..10

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionCircleParam : public CTransitionParamOf<CTransitionCircleParam, TRANSITION_CIRCLE>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionCircleParam);
    void SetParam(int direction, int width)
    {
        m_nDirection = direction;
        m_nWidth = width;
    }
    static std::pair<int, int> GetDefaultParam() { return DefaultTransitionValues(TRANSITION_CIRCLE); }
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_CIRCLE); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_nWidth}; }

    int m_nDirection = 0; // 0 small to big, 1 big to small
    int m_nWidth = 0;     // band width 1..80

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionClockParam : public CTransitionParamOf<CTransitionClockParam, TRANSITION_CLOCK>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionClockParam);
    void SetParam(int fingerChoice, bool smooth)
    {
        m_nFingerChoice = fingerChoice;
        m_bSmooth = smooth;
    }
    static std::pair<int, bool> GetDefaultParam()
    {
        return AsFlag(DefaultTransitionValues(TRANSITION_CLOCK));
    }
    static std::pair<int, bool> GetRandomParam() { return AsFlag(RandomTransitionValues(TRANSITION_CLOCK)); }
    std::pair<int, int> GetValues() const override { return {m_nFingerChoice, m_bSmooth ? 1 : 0}; }

    int m_nFingerChoice = 0; // 0: 1 finger, 1: 2 fingers, 2: 4 fingers
    bool m_bSmooth = false;

protected:
    void SetValues(int first, int second) override { SetParam(first, second != 0); }

private:
    static std::pair<int, bool> AsFlag(std::pair<int, int> v) { return {v.first, v.second != 0}; }
};

class CTransitionCubeFlyParam : public CTransitionParamOf<CTransitionCubeFlyParam, TRANSITION_CUBE_FLY>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionCubeFlyParam);
    void SetParam(int direction) { m_nDirection = direction; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_CUBE_FLY).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_CUBE_FLY).first; }
    std::pair<int, int> GetValues() const override { return {m_nDirection, 0}; }

    int m_nDirection = 0; // 0 bottom to up, 1 up to bottom, 2 left to right, 3 right to left

protected:
    void SetValues(int first, int) override { m_nDirection = first; }
};

class CTransitionDiagonalSweepParam
    : public CTransitionParamOf<CTransitionDiagonalSweepParam, TRANSITION_DIAGONAL_SWEEP>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionDiagonalSweepParam);
    void SetParam(int direction, int width)
    {
        m_nDirection = direction;
        m_nWidth = width;
    }
    static std::pair<int, int> GetDefaultParam()
    {
        return DefaultTransitionValues(TRANSITION_DIAGONAL_SWEEP);
    }
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_DIAGONAL_SWEEP); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_nWidth}; }

    int m_nDirection = 0; // 0 left to right, 1 right to left
    int m_nWidth = 0;     // band width 1..80

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionDoorParam : public CTransitionParamOf<CTransitionDoorParam, TRANSITION_DOOR>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionDoorParam);
    void SetParam(int mode) { m_nMode = mode; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_DOOR).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_DOOR).first; }
    std::pair<int, int> GetValues() const override { return {m_nMode, 0}; }

    int m_nMode = 0; // 0 open door, 1 close door

protected:
    void SetValues(int first, int) override { m_nMode = first; }
};

class CTransitionFlipParam : public CTransitionParamOf<CTransitionFlipParam, TRANSITION_FLIP>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionFlipParam);
    void SetParam(int axis) { m_nAxis = axis; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_FLIP).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_FLIP).first; }
    std::pair<int, int> GetValues() const override { return {m_nAxis, 0}; }

    int m_nAxis = 0; // 0 vertical, 1 horizontal

protected:
    void SetValues(int first, int) override { m_nAxis = first; }
};

class CTransitionFlyParam : public CTransitionParamOf<CTransitionFlyParam, TRANSITION_FLY>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionFlyParam);
    void SetParam(int mode) { m_nMode = mode; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_FLY).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_FLY).first; }
    std::pair<int, int> GetValues() const override { return {m_nMode, 0}; }

    int m_nMode = 0; // 0 fly in, 1 fly out

protected:
    void SetValues(int first, int) override { m_nMode = first; }
};

class CTransitionPolygonParam : public CTransitionParamOf<CTransitionPolygonParam, TRANSITION_POLYGON>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionPolygonParam);
    void SetParam(int cornerCount, int direction)
    {
        m_nCornerCount = cornerCount;
        m_nDirection = direction;
    }
    static std::pair<int, int> GetDefaultParam() { return DefaultTransitionValues(TRANSITION_POLYGON); }
    // The direction is drawn first, the corner count second.
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_POLYGON); }
    std::pair<int, int> GetValues() const override { return {m_nCornerCount, m_nDirection}; }

    int m_nCornerCount = 0; // 3..9
    int m_nDirection = 0;   // 0 fly in, 1 fly out

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionRotateInParam : public CTransitionParamOf<CTransitionRotateInParam, TRANSITION_ROTATE_IN>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionRotateInParam);
    void SetParam(int direction) { m_nDirection = direction; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_ROTATE_IN).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_ROTATE_IN).first; }
    std::pair<int, int> GetValues() const override { return {m_nDirection, 0}; }

    int m_nDirection = 0; // 0 clockwise, 1 anticlockwise

protected:
    void SetValues(int first, int) override { m_nDirection = first; }
};

class CTransitionShutterParam : public CTransitionParamOf<CTransitionShutterParam, TRANSITION_SHUTTER>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionShutterParam);
    void SetParam(int direction, int width)
    {
        m_nDirection = direction;
        m_nWidth = width;
    }
    static std::pair<int, int> GetDefaultParam() { return DefaultTransitionValues(TRANSITION_SHUTTER); }
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_SHUTTER); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_nWidth}; }

    int m_nDirection = 0; // 0 vertical, 1 horizontal
    int m_nWidth = 0;     // band width 1..80

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionSpinParam : public CTransitionParamOf<CTransitionSpinParam, TRANSITION_SPIN>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionSpinParam);
    void SetParam(int direction) { m_nDirection = direction; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_SPIN).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_SPIN).first; }
    std::pair<int, int> GetValues() const override { return {m_nDirection, 0}; }

    int m_nDirection = 0; // 0 clockwise, 1 anticlockwise

protected:
    void SetValues(int first, int) override { m_nDirection = first; }
};

class CTransitionSweepParam : public CTransitionParamOf<CTransitionSweepParam, TRANSITION_SWEEP>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionSweepParam);
    void SetParam(int direction, int width)
    {
        m_nDirection = direction;
        m_nWidth = width;
    }
    static std::pair<int, int> GetDefaultParam() { return DefaultTransitionValues(TRANSITION_SWEEP); }
    static std::pair<int, int> GetRandomParam() { return RandomTransitionValues(TRANSITION_SWEEP); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_nWidth}; }

    int m_nDirection = 0; // 0 left to right, 1 right to left, 2 bottom to up, 3 up to bottom
    int m_nWidth = 0;     // band width 1..80

protected:
    void SetValues(int first, int second) override { SetParam(first, second); }
};

class CTransitionTwistParam : public CTransitionParamOf<CTransitionTwistParam, TRANSITION_TWIST>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionTwistParam);
    void SetParam(int direction) { m_nDirection = direction; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_TWIST).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_TWIST).first; }
    std::pair<int, int> GetValues() const override { return {m_nDirection, 0}; }

    int m_nDirection = 0; // 0 left to right, 1 right to left

protected:
    void SetValues(int first, int) override { m_nDirection = first; }
};

class CTransitionWipeParam : public CTransitionParamOf<CTransitionWipeParam, TRANSITION_WIPE>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionWipeParam);
    void SetParam(int direction, bool push)
    {
        m_nDirection = direction;
        m_bPush = push;
    }
    static std::pair<int, bool> GetDefaultParam() { return AsFlag(DefaultTransitionValues(TRANSITION_WIPE)); }
    static std::pair<int, bool> GetRandomParam() { return AsFlag(RandomTransitionValues(TRANSITION_WIPE)); }
    std::pair<int, int> GetValues() const override { return {m_nDirection, m_bPush ? 1 : 0}; }

    int m_nDirection = 0; // 0 left to right, 1 right to left, 2 bottom to up, 3 up to bottom
    bool m_bPush = false;

protected:
    void SetValues(int first, int second) override { SetParam(first, second != 0); }

private:
    static std::pair<int, bool> AsFlag(std::pair<int, int> v) { return {v.first, v.second != 0}; }
};

class CTransitionZoomParam : public CTransitionParamOf<CTransitionZoomParam, TRANSITION_ZOOM>
{
public:
    TM_TRANSITION_CONSTRUCTORS(CTransitionZoomParam);
    void SetParam(int mode) { m_nMode = mode; }
    static int GetDefaultParam() { return DefaultTransitionValues(TRANSITION_ZOOM).first; }
    static int GetRandomParam() { return RandomTransitionValues(TRANSITION_ZOOM).first; }
    std::pair<int, int> GetValues() const override { return {m_nMode, 0}; }

    int m_nMode = 0; // 0 zoom in, 1 zoom out

protected:
    void SetValues(int first, int) override { m_nMode = first; }
};

#undef TM_TRANSITION_CONSTRUCTORS

// Stands for a transition drawn at random when it is given to a picture; it has no values, is stored
// without children and opens no dialog.
class CTransitionRandomParam : public CTransitionParamOf<CTransitionRandomParam, TRANSITION_RANDOM>
{
public:
    explicit CTransitionRandomParam(CTagDocument&) {}
    explicit CTransitionRandomParam(bool = false) {}
    explicit CTransitionRandomParam(const CTransitionParam&) {}
    CTransitionRandomParam(const CTransitionRandomParam&) = default;
    CTransitionRandomParam& operator=(const CTransitionRandomParam&) = default;
};
