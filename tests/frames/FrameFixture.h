// What the parameter-frame tests share: a scene with one shader "Glossy" (catalog "Glossy") in a
// material, catalogs in a temporary folder, a root frame to build editors in, a parameter that
// records what a frame does with it, and a watcher of sensitivity changes.
//
// Every test ends with its root destroyed, no object alive and every parameter and the shader
// back at the reference count they had when they were made.
#pragma once

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogObserver.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "parameters/VelRmaParameterFrame.h"
#include "tests/module/ModuleFixture.h"
#include "tests/support/TempCatalogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The frame's own SetSensitivity, as the shader frame calls it on a row's editor. The frame is
/// reached through the declaration of the parameter-frame base only (the module exports no type
/// information), so the call is kept out of the sanitizer's dynamic-type check.
__attribute__((no_sanitize("vptr"))) inline void SetFrameSensitivity(VelDlgFrame* frame,
                                                                     unsigned long state) {
    ASSERT_TRUE(frame && frame->IsAKindOf("VelRmaParameterFrame"));
    static_cast<VelRmaParameterFrame*>(frame)->SetSensitivity(state);
}

/// The value of a model parameter as text, by its type: "1", "-3", "0.25", "1 0.5 0 1",
/// "wood.jpg". Numbers with "%.9g", so that two different floats never read the same.
inline std::string ValueText(const VelRmaParameterObject* parameter) {
    const VelRmaParameterKind kind = parameter->GetKind();
    char buffer[128];
    if (kind == VelRmaParameterKind::Boolean)
        return parameter->GetBoolean() ? "1" : "0";
    if (kind == VelRmaParameterKind::Integer)
        return std::to_string(parameter->GetInteger());
    if (kind == VelRmaParameterKind::Scalar) {
        std::snprintf(buffer, sizeof buffer, "%.9g", parameter->GetScalar());
        return buffer;
    }
    if (kind == VelRmaParameterKind::Color) {
        const auto c = parameter->GetColor();
        std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g %.9g", c[0], c[1], c[2], c[3]);
        return buffer;
    }
    if (kind == VelRmaParameterKind::Vector) {
        const auto v = parameter->GetVector();
        std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g", v[0], v[1], v[2]);
        return buffer;
    }
    return parameter->GetText().Str();
}

/// A parameter of any late type that is not the host's model: it belongs to a given shader (its
/// father, so the dialog reads that shader's catalogs), answers GetValue as the test says, and
/// records every SetValue as text (as ValueText writes it).
class ProbeParameter : public VelIRmaParameter, public VelISpecObject {
public:
    ProbeParameter(const std::string& type, const char* name, VelBaseUnknown* father)
        : Type(type), Name(name), Father(father),
          Meta(fct_RetrieveMetaObject(("TestProbe_" + type).c_str(), TypeOfClass_Implementation,
                                      VelBaseUnknown::MetaObject(), type.c_str(), "Tests",
                                      sizeof(ProbeParameter))) {
        std::memset(Bytes, 0, sizeof Bytes);
    }

    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (WithholdDialog && iid == VelIRmaParameterDialog::ClassId()) {
            if (object)
                *object = nullptr;
            return E_NOINTERFACE;
        }
        if (object && iid == VelIRmaParameter::ClassId()) {
            *object = static_cast<VelIRmaParameter*>(this);
            AddRef();
            return S_OK;
        }
        if (object && iid == VelISpecObject::ClassId()) {
            *object = static_cast<VelISpecObject*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    using VelBaseUnknown::QueryInterface;
    VelMetaClass* GetMetaObject() const override { return Meta; }
    const char* IsA() const override { return Meta->GetName(); }
    int IsAKindOf(const char* name) const override { return Meta->IsAKindOf(name); }

    VelBaseUnknown* GetFather() override {
        if (Father)
            Father->AddRef();
        return Father;
    }
    VelBaseUnknown_var GetContainer() override { return VelBaseUnknown_var(); }
    void ListPointingSpecs(VelListPtrVelSpecPointing&) override {}

    HRESULT GetName(VelString& name) override {
        name = Name.c_str();
        return S_OK;
    }
    HRESULT GetType(VelString& type) override {
        type = Type.c_str();
        return S_OK;
    }
    HRESULT GetValue(void* value) override {
        ++Reads;
        if (ReadResult < 0 || !value)
            return ReadResult < 0 ? ReadResult : E_FAIL;
        if (IsText())
            *static_cast<VelString*>(value) = Text;
        else
            std::memcpy(value, Bytes, Size());
        return ReadResult;
    }
    HRESULT SetValue(const void* value) override {
        Writes.push_back(Render(value));
        return WriteResult;
    }
    HRESULT SetConnectedShader(VelIRmaShader*) override { return E_FAIL; }
    HRESULT GetConnectedShader(VelBaseUnknown*& shader) override {
        shader = nullptr;
        return S_OK;
    }

    /// Sets the value that GetValue answers (floats for the numeric types).
    void Hold(std::vector<float> numbers) {
        for (std::size_t i = 0; i < numbers.size() && i < 4; ++i)
            std::memcpy(Bytes + i * sizeof(float), &numbers[i], sizeof(float));
    }

    /// What GetValue answers; a failure writes nothing.
    HRESULT ReadResult = S_OK;
    /// What SetValue answers; the value is recorded whatever it is.
    HRESULT WriteResult = S_OK;
    /// When set, the parameter no longer offers VelIRmaParameterDialog (handles taken before
    /// keep theirs).
    bool WithholdDialog = false;
    int Reads = 0;
    std::vector<std::string> Writes;
    unsigned char Bytes[16];
    VelString Text;

private:
    bool IsText() const { return Type == "VelRmaString" || Type == "VelRmaTexture"; }
    std::size_t Size() const {
        if (Type == "VelRmaBoolean")
            return 1;
        if (Type == "VelRmaColor")
            return 4 * sizeof(float);
        if (Type == "VelRmaVector")
            return 3 * sizeof(float);
        return 4;
    }
    std::string Render(const void* value) const {
        if (!value)
            return "<null>";
        char buffer[128];
        if (Type == "VelRmaBoolean")
            return std::to_string(*static_cast<const unsigned char*>(value));
        if (Type == "VelRmaInteger") {
            std::int32_t number;
            std::memcpy(&number, value, sizeof number);
            return std::to_string(number);
        }
        if (IsText())
            return static_cast<const VelString*>(value)->Str();
        float f[4] = {0, 0, 0, 0};
        const std::size_t count = Size() / sizeof(float);
        std::memcpy(f, value, Size());
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(buffer, sizeof buffer, "%s%.9g", i ? " " : "", f[i]);
            text += buffer;
        }
        return text;
    }

    std::string Type;
    std::string Name;
    VelBaseUnknown* Father;
    VelMetaClass* Meta;
};

/// Records, in order, every widget whose sensitivity was set, with the value it then had.
class SensitivityWatcher : public VelDialogObserver {
public:
    void OnWidget(const VelDialogEvent& event) override {
        if (event.Kind == VelDialogEvent::Changed && event.Property == "sensitivity")
            Seen.emplace_back(event.Widget, event.Widget->GetSensitivity());
    }
    std::vector<std::pair<const VelDialog*, unsigned long>> Seen;
};

/// Watches the tree under `root` for as long as it lives.
class Watching {
public:
    Watching(VelDialogObserver* observer, const VelDialog* root) : Observer(observer) {
        VelDialogEvents::AddObserver(observer, root);
    }
    ~Watching() { VelDialogEvents::RemoveObserver(Observer); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    VelDialogObserver* Observer;
};

class FrameTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Catalogs = std::make_unique<TempCatalogs>();
        Scene = std::make_unique<VelRmaScene>();
        VelRmaDocument* document = Scene->AddDocument("Doc");
        Material = Scene->AddMaterial(document, "Mat");
        Shader = Scene->AddShader(Material->GetContainerObject(), "Glossy", "Glossy", "");
        ShaderCount = Shader->GetRefCount();
        Root = new VelDlgFrame(nullptr, "root", 0);
    }
    void TearDown() override {
        delete Root;
        Root = nullptr;
        VelDialogEvents::FlushDelayedDestructions();
        if (Scene) {
            EXPECT_EQ(ShaderCount, Shader->GetRefCount()) << "the shader's references";
            for (const auto& [parameter, count] : Counts)
                EXPECT_EQ(count, parameter->GetRefCount())
                    << "the references of " << parameter->GetObjectName().Str();
        }
        Scene.reset();
        Catalogs.reset();
        ModuleTest::TearDown();
    }

    /// A new parameter of the shader; its reference count is checked at the end of the test.
    VelRmaParameterObject* Add(const char* name, const char* type) {
        VelRmaParameterObject* parameter = Scene->AddParameter(Shader, name, type);
        EXPECT_TRUE(parameter) << name << " " << type;
        if (parameter)
            Counts.emplace_back(parameter, parameter->GetRefCount());
        return parameter;
    }

    /// The parameter's editor built in `parent` (the root by default) through its
    /// VelIRmaParameterDialog, as a host builds it; null (and a failure) when that does not work.
    VelDlgFrame* Build(VelBaseUnknown* parameter, VelDialog* parent = nullptr) {
        VelIRmaParameterDialog_var dialog(parameter);
        EXPECT_TRUE(dialog) << "no VelIRmaParameterDialog";
        if (!dialog)
            return nullptr;
        VelDlgFrame* frame = nullptr;
        EXPECT_EQ(S_OK, dialog->CreateFrame(parent ? parent : Root, &frame));
        EXPECT_TRUE(frame) << "no frame";
        return frame;
    }

    /// The path of `widget` under the root, as the user-input functions take it.
    std::string PathOf(const VelDialog* widget) const { return VelDialogPath::Of(widget, Root); }

    /// The widget at `path` under `frame`, of class W; null (and a failure) otherwise.
    template <class W> W* Find(VelDialog* frame, const std::string& path) {
        std::string problem;
        VelDialog* widget = VelDialogPath::Find(frame, path, &problem);
        EXPECT_TRUE(widget) << path << ": " << problem;
        W* typed = dynamic_cast<W*>(widget);
        EXPECT_TRUE(!widget || typed) << path << " is a " << widget->IsA();
        return typed;
    }

    std::unique_ptr<TempCatalogs> Catalogs;
    std::unique_ptr<VelRmaScene> Scene;
    VelRmaMaterial* Material = nullptr;
    VelRmaShaderObject* Shader = nullptr;
    long ShaderCount = 0;
    std::vector<std::pair<VelRmaParameterObject*, long>> Counts;
    VelDlgFrame* Root = nullptr;
};
