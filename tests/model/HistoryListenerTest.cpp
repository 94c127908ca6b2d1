// A listener of a scene's history that may outlive the scene: told when the history goes, so
// that it never calls it again.
#include "host/model/VelRmaChangeHistory.h"
#include "tests/model/ModelFixture.h"

namespace {

class Watcher : public VelRmaChangeListener {
public:
    void OnModelChanged(const VelRmaChange&, ChangeCause) override {}
    void OnHistoryDestroyed() override { ++Told; }
    int Told = 0;
};

} // namespace

class HistoryListener : public ModelTest {};

TEST_F(HistoryListener, IsToldOnceWhenTheHistoryGoesWhileItIsAdded) {
    Watcher added, removed;
    Scene->GetHistory().AddListener(&added);
    Scene->GetHistory().AddListener(&removed);
    Scene->GetHistory().RemoveListener(&removed);
    Scene.reset();
    EXPECT_EQ(1, added.Told);
    EXPECT_EQ(0, removed.Told);
}
