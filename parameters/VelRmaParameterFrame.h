// VelRmaParameterFrame: the base of the frames that edit one shader parameter each. It draws and
// holds nothing itself: it fixes the constructor shape, adds the virtual SetSensitivity through
// which a whole frame is made sensitive (8) or insensitive (16), and gives every typed frame a
// common metaclass base, so that callers recognise a parameter frame with
// IsAKindOf("VelRmaParameterFrame").
//
// Typed frames hold a counted reference on their parameter, keep plain pointers to the widgets
// they reach again (children of the frame, destroyed by the toolkit with it), and write every
// change of their widget straight back to the parameter.
#pragma once

#include "host/dialog/VelDlgFrame.h"
#include "module/VelRmaClass.h"

#include <cstdint>
#include <exception>

class VelIRmaParameter;

class VelRmaParameterFrame : public VelDlgFrame {
public:
    VelRmaParameterFrame(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelRmaParameterFrame() override;
    VELRMA_DECLARE_CLASS

    /// Sets the sensitivity of the frame (the toolkit's own, on the frame). Typed frames pass the
    /// state to their widgets first.
    virtual void SetSensitivity(unsigned long state);
};

/// Gives back the reference a typed frame's constructor took on its parameter when the
/// constructor is left by an error raised inside the host (the frame's destructor does not run
/// then), and forgets the parameter.
class VelRmaParameterReference {
public:
    explicit VelRmaParameterReference(VelIRmaParameter*& parameter);
    ~VelRmaParameterReference();
    VelRmaParameterReference(const VelRmaParameterReference&) = delete;
    VelRmaParameterReference& operator=(const VelRmaParameterReference&) = delete;

private:
    VelIRmaParameter*& Parameter;
    int ErrorsBefore;
};
