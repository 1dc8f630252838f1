#pragma once
// The weekly schedule of a dialing program as a value of the value system
// (type 5000): time slots, each a week day with a start and a stop time
// (hour * 10000 + minute * 100 + second), and the program's id.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"

inline constexpr int QOR_TYPEID_PROGRAM_CONFIG = 5000;

struct CProgramConfigData {
    int m_nWeekDay = 0;    // 1 Sunday .. 7 Saturday
    int m_nStartTime = 0;  // inside the slot
    int m_nStopTime = 0;   // outside the slot
    int m_nItemData = -1;  // the data of the row showing the slot (a stored slot's key)

    bool operator==(const CProgramConfigData&) const = default;
};

class CQorValueProgramConfig : public CQorValue
{
public:
    CQorValueProgramConfig();
    CQorValueProgramConfig(const CQorValueProgramConfig& other);
    // The slots and the program id; the base part stays.
    CQorValueProgramConfig& operator=(const CQorValueProgramConfig& other);
    ~CQorValueProgramConfig() override;

    static boost::intrusive_ptr<CQorValue> ConstructValue();

    CQorValue* Clone() const override;
    // The slots go; the program id stays.
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    int IsEqualValue(const CQorValue& other) const override;

    void AddData(const CProgramConfigData& data) { m_slots.Add(data); }
    int GetDataCount() const { return static_cast<int>(m_slots.GetSize()); }
    // FALSE (and nothing changed) outside 0..count-1.
    BOOL GetDataAt(int index, CProgramConfigData& data) const;
    BOOL SetDataAt(int index, const CProgramConfigData& data);
    unsigned int GetProgramID() const { return m_nProgramID; }
    void SetProgramID(unsigned int id) { m_nProgramID = id; }

    static BYTE GetCurrentSerializeVersion() { return 0; }
    // Program id, count, then per slot: week day, stop, item data, start.
    CQorError Serialize0(CArchive& ar);

private:
    CArray<CProgramConfigData, const CProgramConfigData&> m_slots;
    unsigned int m_nProgramID = 0;
};

// Makes value type 5000 known to the value registry ("Programs").
void RegisterZunShareValueTypes();
