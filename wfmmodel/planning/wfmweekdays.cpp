#include "wfmmodel/planning/wfmweekdays.h"

#include <algorithm>

namespace {
// Same size and every element of `a` equal to some element of `b`.
template <class T>
BOOL SameValues(const CArray<T>& a, const CArray<T>& b)
{
    if (&a == &b)
        return TRUE;
    if (a.GetSize() != b.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < b.GetSize() && !found; ++j)
            found = a[i] == b[j];
        if (!found)
            return FALSE;
    }
    return TRUE;
}
}  // namespace

BOOL CTimeOffType::operator==(const CTimeOffType& o) const
{
    return this == &o || (m_name == o.m_name && m_id == o.m_id && m_displayName == o.m_displayName &&
                          m_accessible == o.m_accessible && m_contractSuspension == o.m_contractSuspension &&
                          m_subtractPTO == o.m_subtractPTO && m_partial == o.m_partial);
}

CQorError CTimeOffType::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CTimeOffType::Serialize0,
                                  &CTimeOffType::Serialize1, &CTimeOffType::Serialize2);
}

CQorError CTimeOffType::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveString(ar, m_displayName);
    wfm::ArchiveInt(ar, m_accessible);
    return CQorErrorOKClass();
}

CQorError CTimeOffType::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_contractSuspension);
    wfm::ArchiveInt(ar, m_subtractPTO);
    return CQorErrorOKClass();
}

CQorError CTimeOffType::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_partial);
    return CQorErrorOKClass();
}

CTimeOffTypeArray::~CTimeOffTypeArray() = default;

CTimeOffType* CTimeOffTypeArray::Find(int id)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).GetID() == id)
            return &ElementAt(i);
    }
    return nullptr;
}

const CTimeOffType* CTimeOffTypeArray::Find(int id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i).GetID() == id)
            return &GetAt(i);
    }
    return nullptr;
}

void CTimeOffTypeArray::SetTimeOffTypeName(CString name, int id)
{
    if (auto* t = Find(id))
        t->SetTimeOffTypeName(name);
}

void CTimeOffTypeArray::SetDisplayName(CString name, int id)
{
    if (auto* t = Find(id))
        t->SetDisplayName(name);
}

CString CTimeOffTypeArray::GetTimeOffName(int id) const
{
    const auto* t = Find(id);
    return t ? t->GetTimeOffTypeName() : CString();
}

CString CTimeOffTypeArray::GetTimeOffDisplayName(int id) const
{
    const auto* t = Find(id);
    return t ? t->GetViewDisplayName() : CString();
}

void CTimeOffTypeArray::SetIsAccessible(int id, int v)
{
    if (auto* t = Find(id))
        t->SetIsAccessible(v);
}

void CTimeOffTypeArray::SetIsContractSuspension(int id, int v)
{
    if (auto* t = Find(id))
        t->SetIsContractSuspension(v);
}

void CTimeOffTypeArray::SetIsSubtractPTO(int id, int v)
{
    if (auto* t = Find(id))
        t->SetIsSubtractPTO(v);
}

void CTimeOffTypeArray::SetIsPartialTimeOff(int id, int v)
{
    if (auto* t = Find(id))
        t->SetIsIsPartialTimeOff(v);
}

int CTimeOffTypeArray::GetIsAccessible(int id) const
{
    const auto* t = Find(id);
    return t ? t->IsAccessible() : 0;
}

int CTimeOffTypeArray::GetIsContractSuspension(int id) const
{
    const auto* t = Find(id);
    return t ? t->IsContractSuspension() : 0;
}

int CTimeOffTypeArray::GetIsSubtractPTO(int id) const
{
    const auto* t = Find(id);
    return t ? t->IsSubtractPTO() : 0;
}

int CTimeOffTypeArray::GetIsPartialTimeOff(int id) const
{
    const auto* t = Find(id);
    return t ? t->IsPartialTimeOff() : 0;
}

int CTimeOffTypeArray::IsValidName(const CString& name, int which) const
{
    if (which == 0 && name.IsEmpty())
        return 1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CTimeOffType& t = GetAt(i);
        if ((which == 0 ? t.GetDisplayName() : t.GetTimeOffTypeName()) == name)
            return 0;
    }
    return 1;
}

int CTimeOffTypeArray::GetNextValidID() const
{
    if (GetSize() == 0)
        return 0;
    int largest = GetAt(0).GetID();
    for (INT_PTR i = 1; i < GetSize(); ++i)
        largest = std::max(largest, GetAt(i).GetID());
    return largest + 1;
}

void CTimeOffTypeArray::FilterAccessibleTimeOffTypes()
{
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        if (!GetAt(i).IsAccessible())
            RemoveAt(i);
    }
}

boost::intrusive_ptr<CTimeOffTypeArray> CTimeOffTypeArray::Clone() const
{
    boost::intrusive_ptr<CTimeOffTypeArray> clone(new CTimeOffTypeArray);
    clone->Copy(*this);
    return clone;
}

BOOL CTimeOffTypeArray::operator==(const CTimeOffTypeArray& o) const
{
    return SameValues<CTimeOffType>(*this, o);
}

CQorError CTimeOffTypeArray::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CTimeOffTypeArray::Serialize0);
}

CQorError CTimeOffTypeArray::Serialize0(CArchive& ar)
{
    return wfm::SerializeValueArray(ar, static_cast<CArray<CTimeOffType>&>(*this));
}

CQorError CWeekDay::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWeekDay::Serialize0);
}

CQorError CWeekDay::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_dayType);
    return CQorErrorOKClass();
}

CWeekDayArray::~CWeekDayArray() = default;

void CWeekDayArray::SetWeekDayTypeId(int weekDayID, int dayTypeID)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).GetWeekDayID() == weekDayID)
            ElementAt(i).SetWeekDayTypeId(dayTypeID);
    }
}

void CWeekDayArray::SetWeekDayTypeId(CString name, int dayTypeID)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).GetWeekDayName() == name)
            ElementAt(i).SetWeekDayTypeId(dayTypeID);
    }
}

int CWeekDayArray::GetDateTypeId(int weekDayID) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i).GetWeekDayID() == weekDayID)
            return GetAt(i).GetWeekDayTypeId();
    }
    return -1;
}

int CWeekDayArray::GetDateTypeId(const CQorTime& t) const
{
    std::tm parts;
    return GetDateTypeId(t.GetLocalTm(parts) ? parts.tm_wday + 1 : 0);
}

boost::intrusive_ptr<CWeekDayArray> CWeekDayArray::Clone() const
{
    boost::intrusive_ptr<CWeekDayArray> clone(new CWeekDayArray);
    clone->Copy(*this);
    return clone;
}

BOOL CWeekDayArray::operator==(const CWeekDayArray& o) const
{
    return SameValues<CWeekDay>(*this, o);
}

CQorError CWeekDayArray::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWeekDayArray::Serialize0);
}

CQorError CWeekDayArray::Serialize0(CArchive& ar)
{
    return wfm::SerializeValueArray(ar, static_cast<CArray<CWeekDay>&>(*this));
}
