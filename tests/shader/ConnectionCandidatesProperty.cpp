// The connection dialog answers "would connecting close a cycle?" for all candidates from one
// pass upwards from the parameter's shader. On random containers, cyclic ones included, that
// answer must be IsParameterInTree's for every parameter and every shader.
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelObjectLedger.h"
#include "shader/VelRmaConnectionDialog.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <string>
#include <vector>

namespace {

struct Layout {
    int Shaders;
    // Per shader, the shader each of its parameters connects to (-1: none).
    std::vector<std::vector<int>> Links;
};

rc::Gen<Layout> RandomLayout() {
    return rc::gen::withSize([](int size) {
        return rc::gen::mapcat(rc::gen::inRange(1, 3 + size / 2), [](int shaders) {
            // About half of the parameters unconnected (-1), the others connected to any
            // shader, their own included.
            std::vector<int> choices;
            for (int s = 0; s < shaders; ++s) {
                choices.push_back(-1);
                choices.push_back(s);
            }
            const auto link = rc::gen::elementOf(choices);
            return rc::gen::map(rc::gen::container<std::vector<std::vector<int>>>(
                                    static_cast<std::size_t>(shaders),
                                    rc::gen::resize(4, rc::gen::container<std::vector<int>>(link))),
                                [shaders](std::vector<std::vector<int>> links) {
                                    return Layout{shaders, std::move(links)};
                                });
        });
    });
}

} // namespace

RC_GTEST_PROP(ConnectionCandidates, OnePassAnswersAreThoseOfIsParameterInTree, ()) {
    const Layout layout = *RandomLayout();
    const std::size_t liveBefore = VelObjectLedger::LiveCount();
    {
        VelRmaScene scene;
        VelRmaMaterial* material = scene.AddMaterial(scene.AddDocument("Doc"), "Mat");
        std::vector<VelRmaShaderObject*> shaders;
        for (int s = 0; s < layout.Shaders; ++s)
            shaders.push_back(scene.AddShader(material->GetContainerObject(),
                                              ("s" + std::to_string(s)).c_str(), "", ""));
        std::vector<VelRmaParameterObject*> parameters;
        for (int s = 0; s < layout.Shaders; ++s) {
            int k = 0;
            for (int target : layout.Links[static_cast<std::size_t>(s)]) {
                VelRmaParameterObject* parameter =
                    scene.AddParameter(shaders[static_cast<std::size_t>(s)],
                                       ("p" + std::to_string(k++)).c_str(), "VelRmaVoid");
                if (target >= 0)
                    scene.Connect(parameter, shaders[static_cast<std::size_t>(target)]);
                parameters.push_back(parameter);
            }
        }
        for (VelRmaParameterObject* parameter : parameters) {
            const auto reaching = VelRmaConnectionDialog::ShadersReaching(parameter);
            for (VelRmaShaderObject* shader : shaders) {
                VelBaseUnknown& candidate = *shader;
                RC_ASSERT((reaching.count(candidate.GetImpl(0)) == 1) ==
                          VelRmaConnectionDialog::IsParameterInTree(parameter, &candidate));
            }
        }
        RC_ASSERT(VelRmaConnectionDialog::ShadersReaching(nullptr).empty());
    }
    RC_ASSERT(VelObjectLedger::LiveCount() == liveBefore);
}
