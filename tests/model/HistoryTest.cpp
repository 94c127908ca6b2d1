// The model's change history, through the operations a module or host calls (VelIRmaParameter,
// VelIRmaShaderContainer) and the steps a host says around a person's action.
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaShaderManager.h"
#include "tests/model/ModelFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the history tells.
class Listener : public VelRmaChangeListener {
public:
    // Both tables are indexed by the enum values, so their order must follow that of ChangeCause
    // and of the change kinds. An undone connection is heard as "undone connection".
    void OnModelChanged(const VelRmaChange& change, ChangeCause cause) override {
        static const char* const causes[] = {"recorded", "undone", "redone"};
        static const char* const kinds[] = {"value", "connection", "added", "removed"};
        Heard.push_back(std::string(causes[cause]) + " " + kinds[change.Kind]);
    }
    // Kept in the same list as the changes, so that a test can check where in the sequence a step
    // ended.
    void OnChangesEnded() override { Heard.push_back("ended"); }
    std::vector<std::string> Heard;
};

// Public, so that the lambdas of case tables reach the fixture.
class History : public ModelTest {
public:
    void SetUp() override {
        ModelTest::SetUp();
        VelRmaShaderTypeLibrary& library = Scene->GetShaderTypeLibrary();
        // The one type registered here is what lets the shader manager create a "Noise" shader by
        // name in a later test.
        VelRmaShaderType noise;
        noise.Name = "Noise";
        noise.Label = "Noise";
        noise.OutputType = "VelRmaScalar";
        noise.CatalogName = "Noise";
        library.Add(noise);
        Document = Scene->AddDocument("Doc");
        Material = Scene->AddMaterial(Document, "Mat");
        Shader = Scene->AddShader(Material->GetContainerObject(), "Glossy", "Glossy", "");
        Rough = Scene->AddParameter(Shader, "roughness", "VelRmaScalar");
        Tint = Scene->AddParameter(Shader, "tint", "VelRmaColor");
        Feed = Scene->AddShader(Material->GetContainerObject(), "Feed", "Feed", "VelRmaColor");
        // Added last, after the scene is built, so Heard starts with what the test itself does.
        Scene->GetHistory().AddListener(&Heard);
    }
    void TearDown() override {
        // Must come before the base TearDown, while Scene can still be reached. The listener is a
        // member of the fixture, and the history holds only its address.
        Scene->GetHistory().RemoveListener(&Heard);
        ModelTest::TearDown();
    }

    // Goes through the interface, whose changes are recorded. The object's own SetScalar is a
    // set-up call that leaves no step, so the two are not interchangeable in these tests.
    static HRESULT SetScalar(VelRmaParameterObject* parameter, float value) {
        return static_cast<VelIRmaParameter*>(parameter)->SetValue(&value);
    }
    // A null shader disconnects the parameter. The result is returned because some tests expect a
    // refusal and others ignore it.
    static HRESULT ConnectTo(VelRmaParameterObject* parameter, VelRmaShaderObject* shader) {
        return static_cast<VelIRmaParameter*>(parameter)->SetConnectedShader(shader);
    }
    // AddShader and RemoveShader are called through this interface so that they land in the
    // history, unlike the scene's AddShader used in SetUp.
    VelIRmaShaderContainer* Container() const {
        return static_cast<VelIRmaShaderContainer*>(Material->GetContainerObject());
    }
    VelRmaChangeHistory& Changes() const { return Scene->GetHistory(); }

    VelRmaDocument* Document = nullptr;
    VelRmaMaterial* Material = nullptr;
    VelRmaShaderObject* Shader = nullptr;
    VelRmaShaderObject* Feed = nullptr;
    VelRmaParameterObject* Rough = nullptr;
    VelRmaParameterObject* Tint = nullptr;
    Listener Heard;
};

TEST_F(History, EachChangeOutsideAStepIsAStepOfItsOwn) {
    EXPECT_EQ(0, Changes().GetUndoCount());
    // An undo with nothing to take back only reports so. Listeners hear nothing, which is why the
    // expected list below begins with the first recorded value.
    EXPECT_EQ(VelRmaStepResult::NothingToUndo, Changes().Undo());
    ASSERT_EQ(S_OK, SetScalar(Rough, 0.25f));
    ASSERT_EQ(S_OK, SetScalar(Rough, 0.75f));
    EXPECT_EQ(2, Changes().GetUndoCount());
    EXPECT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_FLOAT_EQ(0.25f, Rough->GetScalar());
    EXPECT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // The value from before the first step, 0, comes back. Each step therefore keeps the value it
    // replaced as well as the new one.
    EXPECT_FLOAT_EQ(0.0f, Rough->GetScalar());
    EXPECT_EQ(VelRmaStepResult::NothingToUndo, Changes().Undo());
    EXPECT_EQ(2, Changes().GetRedoCount());
    EXPECT_EQ(VelRmaStepResult::Done, Changes().Redo());
    EXPECT_FLOAT_EQ(0.25f, Rough->GetScalar());
    // Five steps were made, undone or redone, and each gives one change followed by one "ended".
    // The two undos that found nothing add no entry.
    EXPECT_EQ((std::vector<std::string>{"recorded value", "ended", "recorded value", "ended",
                                        "undone value", "ended", "undone value", "ended",
                                        "redone value", "ended"}),
              Heard.Heard);
}

TEST_F(History, OneSaidStepWithItsChangesFolded) {
    {
        // The scope opens the step and its destructor closes it, so the inner braces decide when
        // the four changes become one step.
        VelRmaChangeHistory::StepScope step(Changes());
        SetScalar(Rough, 0.1f);
        SetScalar(Rough, 0.2f);
        SetScalar(Rough, 0.3f);
        ConnectTo(Tint, Feed);
    }
    EXPECT_EQ(1, Changes().GetUndoCount());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // The three values fold into a single change from 0 to 0.3: undo goes straight to 0 and redo
    // straight to 0.3, without stopping at 0.1 or 0.2.
    EXPECT_FLOAT_EQ(0.0f, Rough->GetScalar());
    EXPECT_EQ(nullptr, Tint->GetConnectedShaderObject());
    // The connection is stored on both sides, so the shader's list of pointing parameters has to
    // be emptied along with the parameter's link.
    EXPECT_TRUE(Feed->GetPointingObjects().empty());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Redo());
    EXPECT_FLOAT_EQ(0.3f, Rough->GetScalar());
    EXPECT_EQ(Feed, Tint->GetConnectedShaderObject());
}

TEST_F(History, NothingIsRecordedForRefusedOrEmptyChanges) {
    // The cases run one after another on the same scene, so each must leave it as the next one
    // needs it. The set-up case stays last because it leaves Rough at 0.5, and setting 0 would
    // then be a real change.
    const struct {
        const char* Name;
        std::function<void(History&)> Act;
    } cases[] = {
        {"a value set to what it is", [](History& t) { SetScalar(t.Rough, 0.0f); }},
        {"a disconnection of nothing", [](History& t) { ConnectTo(t.Tint, nullptr); }},
        {"a read-only parameter",
         [](History& t) {
             // The flag is set only around the refused call and lifted again, since the cases that
             // follow have to write to Rough.
             t.Scene->SetReadOnly(t.Rough, true);
             EXPECT_EQ(E_FAIL, SetScalar(t.Rough, 0.5f));
             t.Scene->SetReadOnly(t.Rough, false);
         }},
        {"a shader added twice",
         [](History& t) { EXPECT_EQ(E_FAIL, t.Container()->AddShader(t.Feed)); }},
        {"a step whose changes cancel out",
         [](History& t) {
             // The value goes from 0 to 0.5 and back to 0. Folded together, old and new value are
             // equal, so nothing is left to keep when the scope ends.
             VelRmaChangeHistory::StepScope step(t.Changes());
             SetScalar(t.Rough, 0.5f);
             SetScalar(t.Rough, 0.0f);
         }},
        {"set-up calls",
         [](History& t) {
             // These calls do change the model, but they bypass the history: a builder can fill a
             // scene without giving the user something to undo.
             t.Rough->SetScalar(0.5f);
             t.Scene->Connect(t.Tint, t.Feed);
         }},
    };
    for (const auto& test : cases) {
        test.Act(*this);
        // The count is checked after every case and never reset, so the first name printed is the
        // case that left a step behind.
        EXPECT_EQ(0, Changes().GetUndoCount()) << test.Name;
    }
}

// Steps said by whoever acts for a person: nested scopes are one step, the outermost closes it,
// and the first name given is the step's.
TEST_F(History, SaidStepsNestAndTheOutermostClosesTheStep) {
    Changes().EndStep(); // none open: nothing
    EXPECT_FALSE(Changes().IsInStep());
    {
        VelRmaChangeHistory::StepScope outer(Changes());
        SetScalar(Rough, 0.1f);
        {
            // The outer scope gave no name, so the step takes this one. The later "Late name"
            // finds a name already set and is ignored.
            VelRmaChangeHistory::StepScope inner(Changes(), "Drag roughness");
            SetScalar(Rough, 0.2f);
            ConnectTo(Tint, Feed);
        }
        EXPECT_TRUE(Changes().IsInStep()) << "an inner scope does not close the step";
        EXPECT_EQ(1, Changes().GetUndoCount()) << "the open step counts";
        EXPECT_EQ("Drag roughness", Changes().GetUndoName());
        {
            VelRmaChangeHistory::StepScope late(Changes(), "Late name");
            SetScalar(Rough, 0.3f);
        }
        // Listeners hear each change as it is made, all three values included, although the step
        // keeps the values folded into one.
        EXPECT_EQ((std::vector<std::string>{"recorded value", "recorded value",
                                            "recorded connection", "recorded value"}),
                  Heard.Heard)
            << "nothing ended before the outermost scope";
    }
    EXPECT_FALSE(Changes().IsInStep());
    EXPECT_EQ("ended", Heard.Heard.back()) << "the outermost end tells the listeners once";
    EXPECT_EQ(1, std::count(Heard.Heard.begin(), Heard.Heard.end(), "ended"));
    EXPECT_EQ(1, Changes().GetUndoCount());
    EXPECT_EQ("Drag roughness", Changes().GetUndoName());
    // One undo takes back what all three scopes changed, the value from 0.3 to 0 and the
    // connection too.
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_FLOAT_EQ(0.0f, Rough->GetScalar());
    EXPECT_EQ(nullptr, Tint->GetConnectedShaderObject());
    // The name travels with its step: after the undo it is the redo name, and the undo name is
    // empty because no step is left.
    EXPECT_EQ("", Changes().GetUndoName());
    EXPECT_EQ("Drag roughness", Changes().GetRedoName());
    // A step that records nothing is no step and tells nothing.
    Heard.Heard.clear();
    Changes().BeginStep("Nothing");
    Changes().EndStep();
    EXPECT_TRUE(Heard.Heard.empty());
    EXPECT_EQ(0, Changes().GetUndoCount());
    // The empty step also leaves the redo side alone. Only a step that holds a change clears what
    // could be redone.
    EXPECT_EQ(1, Changes().GetRedoCount());
}

// Each step keeps its own name; changes outside steps are steps without one.
TEST_F(History, EveryStepKeepsItsName) {
    {
        VelRmaChangeHistory::StepScope step(Changes(), "First");
        SetScalar(Rough, 0.1f);
    }
    SetScalar(Rough, 0.2f);
    {
        VelRmaChangeHistory::StepScope step(Changes(), "Third");
        ConnectTo(Tint, Feed);
    }
    // Undo runs from the newest step to the oldest, so the names come in reverse. The empty one in
    // the middle belongs to the change made outside any scope.
    for (const char* name : {"Third", "", "First"}) {
        EXPECT_EQ(name, Changes().GetUndoName());
        ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
        EXPECT_EQ(name, Changes().GetRedoName());
    }
    // An empty name can mean an unnamed step or no step at all. The undo count or the result of
    // Undo tells the two apart.
    EXPECT_EQ("", Changes().GetUndoName());
    EXPECT_EQ(VelRmaStepResult::NothingToUndo, Changes().Undo());
}

// An undo while a step is open takes back the changes of that step so far; what the step
// changes afterwards is a step of its own, with the same name.
TEST_F(History, AnUndoInsideAStepTakesBackItsChangesSoFar) {
    SetScalar(Rough, 0.5f);
    {
        VelRmaChangeHistory::StepScope step(Changes(), "Typing");
        SetScalar(Rough, 0.6f);
        // Only the change from 0.5 to 0.6 is taken back. The step made before the scope stays, so
        // Rough is at 0.5 and not at 0.
        ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
        EXPECT_FLOAT_EQ(0.5f, Rough->GetScalar());
        EXPECT_EQ(1, Changes().GetRedoCount());
        // The scope is still open, so this change from 0.5 to 0.7 starts a second step under the
        // same name.
        SetScalar(Rough, 0.7f);
    }
    EXPECT_EQ(0, Changes().GetRedoCount()) << "the new step cleared what could be redone";
    // The two steps are 0 to 0.5 and 0.5 to 0.7. The undone 0.6 is in neither list any more.
    EXPECT_EQ(2, Changes().GetUndoCount());
    EXPECT_EQ("Typing", Changes().GetUndoName());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_FLOAT_EQ(0.5f, Rough->GetScalar());
}

TEST_F(History, ANewStepClearsWhatCouldBeRedone) {
    SetScalar(Rough, 0.5f);
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_EQ(1, Changes().GetRedoCount());
    // The new value differs from the 0 that the undo restored. Setting 0 here would record nothing
    // and leave the redo step in place.
    SetScalar(Rough, 0.25f);
    EXPECT_EQ(0, Changes().GetRedoCount());
    EXPECT_EQ(VelRmaStepResult::NothingToRedo, Changes().Redo());
}

TEST_F(History, AStepThatCannotBeMadeFailsAndChangesNothing) {
    {
        VelRmaChangeHistory::StepScope step(Changes());
        // The step mixes a connection that could be undone with a value that will be refused, so a
        // step undone only in part would show up in the checks below.
        ConnectTo(Tint, Feed);
        SetScalar(Rough, 0.5f);
    }
    Scene->SetReadOnly(Rough, true);
    // The refusal is reported as a result of its own, and the step stays on the undo side, so the
    // same undo works once the flag is lifted.
    EXPECT_EQ(VelRmaStepResult::ReadOnly, Changes().Undo());
    EXPECT_EQ(Feed, Tint->GetConnectedShaderObject()) << "nothing of the step was taken back";
    EXPECT_FLOAT_EQ(0.5f, Rough->GetScalar());
    EXPECT_EQ(1, Changes().GetUndoCount());
    Scene->SetReadOnly(Rough, false);
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // Rough and Tint are themselves writable now; the flag sits on the material above their
    // shader, and the redo has to find it there.
    Scene->SetReadOnly(Material, true);
    EXPECT_EQ(VelRmaStepResult::ReadOnly, Changes().Redo()) << "read-only through a father";
    EXPECT_EQ(nullptr, Tint->GetConnectedShaderObject());
    EXPECT_EQ(1, Changes().GetRedoCount());
}

// What the connection dialog does on OK: a shader created by the manager, added to the
// container and connected; undone, the shader is placed nowhere and is no part of the scene.
TEST_F(History, AShaderAddedAndConnectedIsTakenBackWithItsStep) {
    // The manager works on the fixture's scene, so the shader it makes is known to that scene and
    // can be placed in its containers.
    VelRmaShaderManager manager(*Scene);
    VelIRmaShader* made = nullptr;
    ASSERT_EQ(S_OK, manager.CreateShader(Document->GetContainer(), "Noise", made));
    // The manager hands out an interface pointer. The object behind it is needed for the scene's
    // and the parameter's own queries.
    auto* noise = dynamic_cast<VelRmaShaderObject*>(made);
    EXPECT_TRUE(Scene->IsDiscarded(noise)) << "made, not placed yet";
    {
        // Adding and connecting share one scope, so a single undo takes back both and leaves no
        // parameter connected to a shader that is placed nowhere.
        VelRmaChangeHistory::StepScope step(Changes());
        ASSERT_EQ(S_OK, Container()->AddShader(made));
        ASSERT_EQ(S_OK, ConnectTo(Rough, noise));
    }
    // Gives back the reference that CreateShader handed out. From here on the test relies on the
    // model and its history to keep noise alive, also while it is undone.
    made->Release();
    EXPECT_FALSE(Scene->IsDiscarded(noise));
    // Bound by reference, so it shows the container's current list after each undo and redo
    // without being fetched again.
    const auto& shaders = Material->GetContainerObject()->GetShaderObjects();
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Shader, Feed}), shaders);
    EXPECT_EQ(nullptr, noise->GetFatherObject());
    // Once undone, the shader is back in the state it had between its creation and its placing.
    EXPECT_TRUE(Scene->IsDiscarded(noise));
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Redo());
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Shader, Feed, noise}), shaders);
    EXPECT_EQ(Material->GetContainerObject(), noise->GetFatherObject());
    EXPECT_EQ(noise, Rough->GetConnectedShaderObject());
    EXPECT_FALSE(Scene->IsDiscarded(noise));
}

TEST_F(History, RemovingAShaderIsUndoneInItsPlace) {
    // A null shader is refused, and so is one that is no longer in the container, as the second
    // removal of Shader below shows.
    EXPECT_EQ(E_FAIL, Container()->RemoveShader(nullptr));
    // Shader is the first of two, which makes its place matter: an undo that merely appended it
    // would give Feed, Shader.
    ASSERT_EQ(S_OK, Container()->RemoveShader(Shader));
    const auto& shaders = Material->GetContainerObject()->GetShaderObjects();
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Feed}), shaders);
    EXPECT_EQ(nullptr, Shader->GetFatherObject());
    EXPECT_FALSE(Scene->IsDiscarded(Shader)) << "a shader of the scene file is no made one";
    EXPECT_EQ(E_FAIL, Container()->RemoveShader(Shader));
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Shader, Feed}), shaders);
    EXPECT_EQ(Material->GetContainerObject(), Shader->GetFatherObject());
    // Taken out and put back in its place in one action: no step.
    {
        VelRmaChangeHistory::StepScope step(Changes());
        // Feed is the last entry, so adding it at the end puts it back where it was. With Shader
        // the same calls would change the order and leave a step.
        Container()->RemoveShader(Feed);
        Container()->AddShader(Feed);
        Container()->RemoveShader(Feed);
        Container()->AddShader(Feed);
    }
    EXPECT_EQ(0, Changes().GetUndoCount());
    // The redo step left by the undo above survives, because the scope recorded nothing in the
    // end.
    EXPECT_EQ(1, Changes().GetRedoCount());
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Shader, Feed}), shaders);
}

TEST_F(History, ClearForgetsEverything) {
    SetScalar(Rough, 0.5f);
    SetScalar(Rough, 0.6f);
    // Leaves one step on each side, so that Clear has both an undo and a redo step to forget.
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    Changes().Clear();
    EXPECT_EQ(0, Changes().GetUndoCount());
    EXPECT_EQ(0, Changes().GetRedoCount());
    // Clear drops the steps but does not touch the model: the value stays where the undo left it.
    EXPECT_FLOAT_EQ(0.5f, Rough->GetScalar());
}

} // namespace

namespace {

// The whole state the history can change: every value, connection and container's shaders.
std::string Snapshot(const VelRmaScene& scene) {
    std::string state;
    for (const VelRmaParameterObject* parameter : scene.GetParameters()) {
        // A parameter gives its name and value, then the connected shader if there is one, as in
        // x=0.500000<-y; for a value of 0.5. Names are compared as text, so those used in a test
        // should differ.
        state += parameter->GetObjectName().Str() + "=" + std::to_string(parameter->GetScalar());
        if (const VelRmaShaderObject* connected = parameter->GetConnectedShaderObject())
            state += "<-" + connected->GetObjectName().Str();
        state += ";";
    }
    for (const VelRmaMaterial* material : scene.GetMaterials()) {
        state += "[";
        // Shaders are written in container order, so a shader put back in the wrong place gives a
        // different string. The father after ^ is read from the shader itself, which also shows a
        // list and a father link that disagree.
        for (const VelRmaShaderObject* shader : material->GetContainerObject()->GetShaderObjects())
            state += shader->GetObjectName().Str() + "^" +
                     (shader->GetFatherObject() ? shader->GetFatherObject()->GetObjectName().Str()
                                                : "-") +
                     ",";
        state += "]";
    }
    return state;
}

} // namespace

// Any run of changes, grouped in actions at random, is undone step by step through exactly the
// states it went through, and redone the same way.
TEST_F(History, UndoAndRedoRetraceEveryStateOfARandomSession) {
    std::vector<VelRmaShaderObject*> shaders = {Shader, Feed};
    // Tint is left out because it is a colour, while SetScalar hands over a single float. The
    // parameters added below are all scalars.
    std::vector<VelRmaParameterObject*> parameters = {Rough};
    for (VelRmaShaderObject* shader : {Shader, Feed})
        for (const char* name : {"a", "b"})
            parameters.push_back(Scene->AddParameter(shader, name, "VelRmaScalar"));
    // Starts outside any container, so the session can also add a shader that was not placed
    // before.
    shaders.push_back(Scene->AddShader(nullptr, "Loose", "Loose", "", Document));
    // A fixed seed makes the session the same on every run, so a failure at a given step can be
    // repeated.
    unsigned seed = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps by definition. The low bits
    // of such a sequence repeat quickly, so the shift takes higher ones before the remainder
    // brings the number below range.
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    // Entry 0 is the state before any step, and entry i the state after step i. The two loops at
    // the end depend on this numbering.
    std::vector<std::string> states = {Snapshot(*Scene)};
    for (int step = 0; step < 60; ++step) {
        // Lives until the end of the pass, also when continue leaves it early, so the changes of
        // one pass make at most one step.
        VelRmaChangeHistory::StepScope said(Changes());
        // Draws one to three changes. The count is drawn once, in the initialiser, and not again
        // on each turn.
        for (unsigned change = 0, count = 1 + next(3); change < count; ++change) {
            VelRmaParameterObject* parameter = parameters[next(parameters.size())];
            VelRmaShaderObject* shader = shaders[next(shaders.size())];
            switch (next(4)) {
            case 0:
                // Only the values 0 to 3 occur, so a parameter is often set to what it already
                // holds or back to an earlier value, which exercises unrecorded and cancelled
                // changes.
                SetScalar(parameter, static_cast<float>(next(4)));
                break;
            case 1:
                // Two draws in three connect and one disconnects. Results are ignored here and
                // below: a refused call, such as one that would close a cycle, is a normal part of
                // the session.
                ConnectTo(parameter, next(3) ? shader : nullptr);
                break;
            case 2:
                Container()->AddShader(shader);
                break;
            default:
                Container()->RemoveShader(shader);
                break;
            }
        }
        // The scope ends here: a step, when the action changed something.
        if (states.back() == Snapshot(*Scene))
            continue;
        states.push_back(Snapshot(*Scene));
    }
    // Steps whose changes cancelled out left no step, so states and steps are in step.
    const int steps = Changes().GetUndoCount();
    // The start state has no step of its own, hence the minus one. A step recorded without a
    // visible change, or a change without a step, breaks this equality.
    ASSERT_EQ(static_cast<int>(states.size()) - 1, steps);
    // Guards the test itself: a session in which nearly everything was refused would pass the
    // loops below without proving much.
    EXPECT_GT(steps, 30) << "most actions change something";
    for (int i = steps; i > 0; --i) {
        ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo()) << i;
        // Undoing step i must give the state that step i started from, which is entry i - 1.
        ASSERT_EQ(states[static_cast<std::size_t>(i) - 1], Snapshot(*Scene)) << i;
    }
    EXPECT_EQ(VelRmaStepResult::NothingToUndo, Changes().Undo());
    for (int i = 1; i <= steps; ++i) {
        ASSERT_EQ(VelRmaStepResult::Done, Changes().Redo()) << i;
        // Redoing step i must give the state after it, entry i, so the same list serves both
        // directions.
        ASSERT_EQ(states[static_cast<std::size_t>(i)], Snapshot(*Scene)) << i;
    }
}

// The clean point (the model as saved): steps move away from it, undo and redo move back across
// it, and a new step made where it had been undone past leaves it out of reach.
TEST_F(History, TheCleanPointIsWhereTheModelWasSaved) {
    // A new history is clean even though SetUp has built a scene, because set-up calls are not
    // steps.
    EXPECT_TRUE(Changes().IsClean());
    ASSERT_EQ(S_OK, SetScalar(Rough, 0.25f));
    EXPECT_FALSE(Changes().IsClean());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_TRUE(Changes().IsClean());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Redo());
    EXPECT_FALSE(Changes().IsClean());

    // Saved here; then one step more, undone and made again.
    Changes().SetClean();
    EXPECT_TRUE(Changes().IsClean());
    ASSERT_EQ(S_OK, SetScalar(Rough, 0.5f));
    EXPECT_FALSE(Changes().IsClean());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_TRUE(Changes().IsClean());
    // Back past the save: no longer clean; a change inside an open step is not clean either.
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // The save lies one step ahead, after the change to 0.25. Being before it counts as unsaved
    // just as being after it does.
    EXPECT_FALSE(Changes().IsClean());
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Redo());
    EXPECT_TRUE(Changes().IsClean());
    Changes().BeginStep("Open");
    ASSERT_EQ(S_OK, SetScalar(Rough, 0.75f));
    // The change counts at once, without waiting for EndStep, so a model in the middle of an
    // action is not taken for the saved one.
    EXPECT_FALSE(Changes().IsClean());
    Changes().EndStep();

    // Undone past the save, then a new step: the steps that led to the save are gone.
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // The first undo takes back 0.75 and this one 0.25, which puts the model one step before the
    // save.
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    // This new step discards both undone steps, and with them the only way forward to the saved
    // state.
    ASSERT_EQ(S_OK, ConnectTo(Tint, Feed));
    ASSERT_EQ(VelRmaStepResult::Done, Changes().Undo());
    EXPECT_FALSE(Changes().IsClean());

    // Clearing (after a load) makes the model as it is the clean point.
    Changes().Clear();
    EXPECT_TRUE(Changes().IsClean());
}
