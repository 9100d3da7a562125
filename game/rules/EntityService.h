#pragma once

class Contexts;

// The factory of the game's entities (board, tiles, blocks, pieces, the piece tray), over the
// contexts the game controller hands it when it creates its services.
class EntityService {
public:
    // The one instance, made on first use.
    static EntityService& singleton();

    void Initialize(Contexts& contexts) { contexts_ = &contexts; }
    // The contexts handed over, or nullptr before Initialize.
    Contexts* contexts() const { return contexts_; }

private:
    Contexts* contexts_ = nullptr;
};
