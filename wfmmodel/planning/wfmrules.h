#pragma once
// Automatic-scheduling rules ("rulesets"): target users, behaviour flags and
// an ordered list of rounds; and the list of all rules with the weekday-scoped
// constraints and rotations that apply across rules.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmrulerounds.h"
#include "wfmmodel/planning/wfmweekdayrules.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmAutoScheduleRuleRoundsList : public CArray<boost::intrusive_ptr<CWfmAutoScheduleRuleRound>>,
                                       public CReferenceCount
{
};

class CWfmAutoScheduleRule : public CReferenceCount
{
public:
    static constexpr int kFlagExtension = 0x1;
    static constexpr int kFlagSequential = 0x2;
    static constexpr int kFlagSplitShift = 0x4;
    static constexpr int kFlagAlways = 0x10000000;

    explicit CWfmAutoScheduleRule(int id = -1);
    CWfmAutoScheduleRule(const CWfmAutoScheduleRule&) = delete;
    // Copies id, active, name, flags and targets; the rounds become deep copies.
    CWfmAutoScheduleRule& operator=(const CWfmAutoScheduleRule& o);

    static BYTE GetCurrentQorSerializeVersion() { return 3; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetRuleFlags() const { return m_flags; }
    // Only the three behaviour bits are taken; bit 28 is always set.
    void SetRuleFlags(int flags) { m_flags = (flags & 7) | kFlagAlways; }
    int IsExtensionRule() const { return (m_flags & kFlagExtension) ? 1 : 0; }
    int IsSecventialRule() const { return (m_flags & kFlagSequential) ? 1 : 0; }
    int IsSplitShiftRule() const { return (m_flags & kFlagSplitShift) ? 1 : 0; }
    void SetExtensionRule(int on) { SetBit(kFlagExtension, on); }
    void SetSecventialRule(int on) { SetBit(kFlagSequential, on); }
    void SetSplitShiftRule(int on) { SetBit(kFlagSplitShift, on); }
    CWfmAutoScheduleRuleRoundsList& GetRounds() { return *m_rounds; }
    const CWfmAutoScheduleRuleRoundsList& GetRounds() const { return *m_rounds; }

    int operator==(const CWfmAutoScheduleRule& o) const;
    int operator!=(const CWfmAutoScheduleRule& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    CWfmHumanResIdentifierSortArray m_targets;
    BOOL m_active = TRUE;
    CString m_name;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);

private:
    void SetBit(int mask, int on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }

    int m_id;
    int m_flags = kFlagAlways;
    boost::intrusive_ptr<CWfmAutoScheduleRuleRoundsList> m_rounds;
};

class CWfmAutoScheduleRulesList : public CArray<boost::intrusive_ptr<CWfmAutoScheduleRule>>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 3; }

    // The first rule with that id, else null.
    boost::intrusive_ptr<CWfmAutoScheduleRule> GetRule(int id) const;
    // Find the element with the key, or append one made with it. The
    // reference holds until the next element is added to the same vector.
    CWfmAutoScheduleWdConstraints& CreateWDConstraint(int key);
    CWfmAutoScheduleTeamConstraints& CreateTeamConstraints(int key);
    CWfmAutoScheduleWdRotation& CreateWDRotation(int key);
    CWfmAutoScheduleShiftRotation& CreateShiftRotation(int key);
    // A new, independent list (null rules skipped).
    boost::intrusive_ptr<CWfmAutoScheduleRulesList> Clone() const;

    int operator==(const CWfmAutoScheduleRulesList& o) const;
    int operator!=(const CWfmAutoScheduleRulesList& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    std::vector<CWfmAutoScheduleWdConstraints> m_wdConstraints;
    std::vector<CWfmAutoScheduleTeamConstraints> m_teamConstraints;
    std::vector<CWfmAutoScheduleWdRotation> m_wdRotations;
    std::vector<CWfmAutoScheduleShiftRotation> m_shiftRotations;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);
};
