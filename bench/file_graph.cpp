// Saving and loading an object graph through Core::MemoryFile: the cost per
// object must stay flat from 10,000 to 100,000 objects.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const Core::StartupGuard g_core;

// A member of the graph: a value, a short name, the leader of its group of
// ten (shared by the other nine; a leader has none) and the root.
class Member : public Core::Object {
public:
    void Save(Core::File* file) override
    {
        Core::File::WriteInt32(*file, value);
        Core::File::WriteString(*file, name);
        file->WriteObject(group.Get());
        file->WriteObject(root);
    }
    void Load(Core::File* file) override
    {
        Core::File::ReadInt32(*file, value);
        Core::File::ReadString(*file, name);
        Core::ReadObjectPointer(*file, group);
        root = file->ReadObject();
    }
    const char* GetClassName() const override { return "Bench::Member"; }

    int32_t value = 0;
    Core::String name;
    Core::ObjectPtr group;
    Core::Object* root = nullptr; // back-reference, not counted
};

// The root: a counted list of members.
class Root : public Core::Object {
public:
    void Save(Core::File* file) override
    {
        Core::File::WriteInt32(*file, static_cast<uint32_t>(members.size()));
        for (Core::ObjectPtr& member : members)
            file->WriteObject(member.Get());
    }
    void Load(Core::File* file) override
    {
        uint32_t count = 0;
        Core::File::ReadInt32(*file, count);
        if (!file->CheckCount(count, 1)) // each reference takes at least one byte
            return;
        members.resize(count);
        for (Core::ObjectPtr& member : members)
            Core::ReadObjectPointer(*file, member);
    }
    const char* GetClassName() const override { return "Bench::Root"; }

    std::vector<Core::ObjectPtr> members;
};

Core::Object* NewMember() { return CORE_NEW Member(); }
Core::Object* NewRoot() { return CORE_NEW Root(); }
const Core::ClassRegistration g_member("Bench::Member", &NewMember);
const Core::ClassRegistration g_root("Bench::Root", &NewRoot);

Core::ObjectPtr MakeGraph(int count)
{
    Root* root = CORE_NEW Root();
    Core::ObjectPtr holder(root);
    root->members.reserve(count);
    Core::ObjectPtr group;
    for (int i = 0; i < count; ++i) {
        Member* member = CORE_NEW Member();
        member->value = i;
        member->name = "member";
        member->root = root;
        if (i % 10 == 0)
            group = member;
        else
            member->group = group;
        root->members.push_back(member);
    }
    return holder;
}

// Bytes the format gives this graph, counted field by field.
int64_t ExpectedBytes(int count)
{
    const int64_t rootReference = 1 + 4 + 11 + 4;   // present, "Bench::Root", id
    const int64_t memberReference = 1 + 4 + 13 + 4; // present, "Bench::Member", id
    const int64_t memberData = 4 + 4 + 6;           // value, "member"
    const int64_t leaders = (count + 9) / 10;
    // Root data: the count, then each member in full; inside each, its
    // leader (a null reference for the leaders) and the root, both already
    // written, so references only.
    return rootReference + 4 + count * (memberReference + memberData + memberReference + rootReference) -
           leaders * (memberReference - 1);
}

void SaveGraph(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Core::ObjectPtr graph = MakeGraph(count);
    int64_t bytes = 0;
    for (auto _ : state) {
        Core::MemoryFile file;
        file.WriteObject(graph.Get());
        bytes = file.GetLength();
        benchmark::DoNotOptimize(file.GetData());
    }
    if (bytes != ExpectedBytes(count))
        state.SkipWithError("unexpected file length");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void LoadGraph(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Core::MemoryFile saved;
    {
        Core::ObjectPtr graph = MakeGraph(count);
        saved.WriteObject(graph.Get());
    }
    for (auto _ : state) {
        Core::MemoryFile file(saved.GetData(), saved.GetLength());
        Core::ObjectPtr graph(file.ReadObject());
        if (!graph || file.HasReadFailed() || static_cast<Root*>(graph.Get())->members.size() != size_t(count))
            state.SkipWithError("graph did not load");
        state.PauseTiming(); // releasing the graph is not loading it
        graph.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * saved.GetLength());
}

} // namespace

BENCHMARK(SaveGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
