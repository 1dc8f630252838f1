#pragma once
// Named states with a text and a background colour (the agent states of the
// contact centre and the like), and the sorted, persistable array of them.
//
// Stored form of a state: BYTE 0, INT32 id, UINT32 text colour, UINT32
// background colour, name (archive text). Of the array: BYTE 0, INT32 n,
// n states. Neither writes a base part. A read that cannot take every state
// it announces fails and leaves the array as it was.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "corevalues/values/qorsharedarray.h"
#include "platform/cstring.h"

class CArchive;

class CQorSharedState : public CQorSharedObjectT<int, -1>
{
public:
    // Colours are Windows COLORREFs (0x00BBGGRR).
    CQorSharedState(int id = 0, DWORD textColor = 0, DWORD bkColor = 0, const CString& name = CString());
    CQorSharedState(const CQorSharedState& other);
    CQorSharedState(CQorSharedState&& other) noexcept;
    CQorSharedState& operator=(const CQorSharedState& other);
    CQorSharedState& operator=(CQorSharedState&& other) noexcept;
    ~CQorSharedState() override;

    int GetID() const override { return m_nID; }
    CString GetName() const override { return m_strName; }
    DWORD GetTextColor() const { return m_dwTextColor; }
    DWORD GetBkColor() const { return m_dwBkColor; }
    void SetTextColor(DWORD color) { m_dwTextColor = color; }
    void SetBkColor(DWORD color) { m_dwBkColor = color; }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Same id, name (case-sensitive) and colours.
    bool operator==(const CQorSharedState& other) const;
    bool operator!=(const CQorSharedState& other) const { return !(*this == other); }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_nID;
    DWORD m_dwTextColor;
    DWORD m_dwBkColor;
    CString m_strName;
};

using CQorSharedStatePtr = boost::intrusive_ptr<CQorSharedState>;

class CQorSharedStateArray : public CQorSharedArray<CQorSharedStatePtr>
{
public:
    using Base = CQorSharedArray<CQorSharedStatePtr>;

    CQorSharedStateArray() = default;
    // Deep: every state is copied into a new one.
    CQorSharedStateArray(const CQorSharedStateArray& other);
    CQorSharedStateArray& operator=(const CQorSharedStateArray& other);
    // The states move over (shared); other is left empty.
    CQorSharedStateArray(CQorSharedStateArray&& other);
    CQorSharedStateArray& operator=(CQorSharedStateArray&& other);
    ~CQorSharedStateArray() override;

    // Same count and, position by position, the same or equal states.
    bool operator==(const CQorSharedStateArray& other) const;
    bool operator!=(const CQorSharedStateArray& other) const { return !(*this == other); }

    // Plain array operations: the index is not told.
    int Add(const CQorSharedStatePtr& state);
    void SetAt(int pos, const CQorSharedStatePtr& state);
    CQorSharedStatePtr& GetAt(int pos);
    const CQorSharedStatePtr& GetAt(int pos) const;
    void SwapItems(int a, int b);
    using Base::Append;
    int Append(const CQorSharedStateArray& other) { return Base::Append(static_cast<const Base&>(other)); }

    // Inserts keeping the array sorted by name (ordinal, case-sensitive).
    // A state equal to the one at its place is not added (its position is
    // returned); otherwise 1 (0 for null).
    int AddItemSorted(const CQorSharedStatePtr& state);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);

    // The stored form as a byte block; 1 for a null buffer (nothing read).
    int Load(CSmartBuffer* buffer);
    // Null when writing fails.
    CSmartBufferPtr Save() const;
    // The stored form as lower-case hexadecimal text ("" when Save fails).
    CString ToString() const;
    // 1 for the empty text (nothing read); 0 when the text is not an even,
    // non-empty run of hexadecimal digits or the bytes do not read.
    int FromString(const CString& text);

    // Leaves both colours untouched when the id is not there.
    void GetAgentStatusColors(int id, DWORD& textColor, DWORD& bkColor) const;
    CString GetAgentStateString(int id) const;

private:
    // Takes other's entries and index as they are.
    void TakeOver(CQorSharedStateArray& other);
};
