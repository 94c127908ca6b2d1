// The late-binding (dispatch) types of the object modeler's base interface.
//
// Components of this platform publish no automation type information: every dispatch call is
// answered as an object without a type library answers it (see Tie.h). The types are complete
// so that callers can build and pass real arguments.
#pragma once

#include "host/objects/VelResult.h"

#include <cstdint>

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr long DISPID_UNKNOWN = -1;

/// Type information of a dispatch interface. No component of this platform hands one out.
class ITypeInfo {
public:
    virtual ~ITypeInfo() = default;
};

/// One argument or result of a dispatch call.
struct VARIANT {
    enum Kind : unsigned short { Empty = 0, Integer = 3, Double = 5, Text = 8, Boolean = 11 };
    unsigned short vt = Empty;
    union {
        std::int32_t lVal;
        double dblVal;
        const char* textVal;
        short boolVal;
    };
    VARIANT() : lVal(0) {}
};

/// The arguments of a dispatch call: positional arguments in reverse order, then named ones.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    long* rgdispidNamedArgs = nullptr;
    unsigned int cArgs = 0;
    unsigned int cNamedArgs = 0;
};

/// What a failed dispatch call can tell about its failure.
struct EXCEPINFO {
    unsigned short wCode = 0;
    const char* bstrSource = nullptr;
    const char* bstrDescription = nullptr;
    HRESULT scode = 0;
};
