#pragma once
// Real-time data bags of any size in the shape the report lists read: a
// chain of level descriptors declaring the parameters, nested sections and
// rows holding one value (with its trend) per parameter. Shared by the tests
// and the benchmarks.
#include <cstdint>
#include <random>
#include <vector>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"

struct CReportDataShape {
    // Sections per level from the top (empty: rows straight under the bag).
    std::vector<int> m_sections;
    int m_rows = 10;        // rows per innermost section
    int m_params = 8;       // value parameters "P0".."Pn-1", integer, default 0
    bool m_keyParam = false;  // a key parameter "Key" (-501)
    bool m_levelDesc = true;  // false: no descriptor at all (no levels)
    std::uint32_t m_seed = 7;
};

class CReportDataGen
{
public:
    explicit CReportDataGen(const CReportDataShape& shape) : m_shape(shape), m_random(shape.m_seed) {}

    CQorPropertyBagPtr Make()
    {
        CQorPropertyBagPtr data(new CQorPropertyBag(1, L"Agent", L"Agents of the centre"));
        if (m_shape.m_levelDesc) {
            CQorPropertyBag* desc = data.get();
            const int levels = static_cast<int>(m_shape.m_sections.size()) + 1;
            for (int l = 0; l < levels; ++l) {
                auto* next = new CQorPropertyBag(-200, L"Level");
                desc->AddSubSection(next, desc->GetNrSubsections());
                desc = next;
            }
            if (m_shape.m_keyParam)
                desc->AddProperty(new CQorProperty(-501, new CQorValueSimple(0), L"Key"), desc->GetNrProperties());
            for (int p = 0; p < m_shape.m_params; ++p)
                desc->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), ParamName(p)),
                                  desc->GetNrProperties());
        }
        Fill(data.get(), 0);
        return data;
    }

    static CString ParamName(int p)
    {
        CString name;
        name.Format(L"P%d", p);
        return name;
    }

    // Gives about `fraction` of all row values a new value object; returns
    // how many were changed.
    int Change(CQorPropertyBag* data, double fraction)
    {
        int changed = 0;
        std::bernoulli_distribution pick(fraction);
        Walk(data, [&](CQorPropertyBag* row) {
            for (int i = 0; i < row->GetNrProperties(); ++i) {
                if (!pick(m_random))
                    continue;
                CQorProperty* p = row->GetPropertyByIdx(i);
                const int old = p->GetIntValueDef(0);
                const int now = old + 1 + static_cast<int>(m_random() % 50);
                p->SetPropValue(new CQorValueSimple(now));
                p->SetValueTrend(QOR_TREND_UP);
                ++changed;
            }
        });
        return changed;
    }

private:
    template <class F>
    void Walk(CQorPropertyBag* bag, F f, int level = 0)
    {
        for (int i = 0; i < bag->GetNrSubsections(); ++i) {
            CQorPropertyBag* s = bag->GetSubsectionByIdx(i);
            if (s->GetPropertyID() == -200)
                continue;
            if (level == static_cast<int>(m_shape.m_sections.size()))
                f(s);
            else
                Walk(s, f, level + 1);
        }
    }

    void Fill(CQorPropertyBag* bag, int level)
    {
        const bool rows = level == static_cast<int>(m_shape.m_sections.size());
        const int count = rows ? m_shape.m_rows : m_shape.m_sections[static_cast<std::size_t>(level)];
        for (int i = 0; i < count; ++i) {
            CString name;
            name.Format(rows ? L"Row %d" : L"Section %d.%d", rows ? ++m_rowCounter : level, i);
            auto* s = new CQorPropertyBag(rows ? m_rowCounter : i + 1, name);
            bag->AddSubSection(s, bag->GetNrSubsections());
            if (!rows) {
                Fill(s, level + 1);
                continue;
            }
            if (m_shape.m_keyParam)
                s->AddProperty(new CQorProperty(0, new CQorValueSimple(m_rowCounter), L"Key"), s->GetNrProperties());
            for (int p = 0; p < m_shape.m_params; ++p) {
                auto* prop = new CQorProperty(p, new CQorValueSimple(static_cast<int>(m_random() % 1000)), ParamName(p));
                prop->SetValueTrend(QOR_TREND_UNCHANGED);
                s->AddProperty(prop, s->GetNrProperties());
            }
        }
    }

    CReportDataShape m_shape;
    std::mt19937 m_random;
    int m_rowCounter = 0;
};
