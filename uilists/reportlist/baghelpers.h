#pragma once
// Appending to a property bag (a negative position would insert at the front)
// and reading typed values with a fallback.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"

CQorProperty* QorAppendProp(CQorPropertyBag* bag, int id, const CString& name, CQorValue* value,
                            const CString& description = CString());
CQorPropertyBag* QorAppendSection(CQorPropertyBag* bag, int id, const CString& name, CQorValue* value = nullptr);
// The section at the end of the chain of -200 sub-sections, and its length.
int QorCountLevels(const CQorPropertyBag* data, const CQorPropertyBag** lastDescriptor = nullptr);
