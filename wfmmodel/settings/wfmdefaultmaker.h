#pragma once
// The default object of a settings kind (the entry under the empty
// identifier). A kind whose default differs declares its specialization right
// after the class, so that every translation unit sees the same one.
#include <boost/intrusive_ptr.hpp>

template <class T>
struct CWfmResourceDefaultMaker {
    static boost::intrusive_ptr<T> Make() { return boost::intrusive_ptr<T>(new T()); }
};
