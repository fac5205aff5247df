// Networked objects in a client.
//
// The end of a network session, as its layer sees it: every mirrored object
// (all clones of one prototype, so all under one name) is queued for removal
// in creation order, as the network's session end does, and the next frame's
// pass takes them out of the layer. The goal: 100,000 objects in well under
// 100 ms. Then the network's list letting go of the objects a level released.
#include "../tests/network/fuzz/FuzzLoopback.h"
#include "Core_ObjectPtr.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_NetObjectList.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorPlayer.h"

#include <benchmark/benchmark.h>

#include <future>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

void EndSessionWithNetworkedObjects(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Core::ObjectPtr layer = CORE_NEW Zorvel::Layer(0.0f);
        auto* plane = layer.GetAs<Zorvel::Layer>();
        std::vector<Core::ObjectPtr> objects;
        objects.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            objects.emplace_back(CORE_NEW Zorvel::GameObject());
            auto* object = objects.back().GetAs<Zorvel::GameObject>();
            object->ChangeName("orb");
            plane->QueueAddition(object);
        }
        plane->UpdateObjects(0.0f);
        state.ResumeTiming();

        for (const Core::ObjectPtr& object : objects)
            plane->QueueRemoval(object.GetAs<Zorvel::GameObject>());
        plane->UpdateObjects(0.0f);
        benchmark::DoNotOptimize(plane->GameObjectCount());

        state.PauseTiming();
        objects.clear();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

BENCHMARK(EndSessionWithNetworkedObjects)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("objects")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- Released objects leaving the network's list ---------------------------------
//
// A level that ends releases every object of its layers, and the network then
// drops the released ones from its list in one call, as it does for 10,000
// objects a client mirrors.
void ForgetEveryListedObject(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Zorvel::NetObjectList list;
        std::vector<Core::ObjectPtr> objects;
        for (uint32_t i = 0; i < count; ++i) {
            objects.emplace_back(CORE_NEW Zorvel::GameObject());
            const Zorvel::NetObjectID identity(1, i + 1);
            list.Add(objects.back().Get(), &identity, 64);
        }
        state.ResumeTiming();
        list.RemoveIf([](Core::Object*) { return true; });
        benchmark::DoNotOptimize(list.Size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

BENCHMARK(ForgetEveryListedObject)->Arg(10000)->ArgName("objects")->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- A client's networked objects, reached by identity -----------------------
//
// A client joined to a host of the bench's own on 127.0.0.1 holds a number of
// networked objects; the host then writes removals or state records of
// identities the client does not hold, and a text after them. One iteration:
// 1,000 such messages through the client's socket, I/O thread, message pump
// and handlers, until the text arrives. What the messages cost beyond the
// bare path with no objects is the lookup by identity.

using FuzzLoopback::RawPeer;
using Zorvel::ZorNet;

constexpr uint32_t kHostId = 70000;
constexpr uint32_t kClientId = 70001;
constexpr int kUnknownPerIteration = 1000;

std::string g_lastText;

bool RecordText(Zorvel::NetMessage* event)
{
    if (event->Kind() == Zorvel::NetMessage::TextReceived)
        g_lastText = static_cast<Zorvel::NetTextMessage*>(event)->Text().c_str();
    return true;
}

std::vector<uint8_t> Frame(uint32_t kind, const std::vector<uint8_t>& payload)
{
    return FuzzLoopback::Frame(kind, payload.data(), payload.size());
}

void Append(std::vector<uint8_t>& frames, const std::vector<uint8_t>& frame)
{
    frames.insert(frames.end(), frame.begin(), frame.end());
}

std::vector<uint8_t> Uint32s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    for (uint32_t value : values)
        out.WriteUint32(value);
    return bytes;
}

/// The client and the host that it joined; none of it is ever torn down.
struct ClientRig {
    ClientRig()
    {
        const int port = FuzzLoopback::UseLoopback();
        listen(fakeHost.Handle(), 4);
        client.SetObjectHooks(&hooks);
        client.Start(false, RecordText, "", "", 5, 3, 60, port, 0);
        client.RegisterBaseNetObject(reinterpret_cast<Zorvel::GameObject*>(prototype.Get()), "ship");
        auto joined = std::async(std::launch::async, [&] { return client.Join("kira", fakeHost.Local(), ""); });
        toClient = std::make_unique<RawPeer>(NetworkTest::AcceptRetrying(fakeHost.Handle()), true);
        uint32_t kind = 0;
        std::vector<uint8_t> request;
        toClient->ReadFrame(kind, request);
        const int32_t code = static_cast<int32_t>(kClientId);
        Zorvel::ZorPlayer hostRecord("hana", false, true, fakeHost.Local());
        hostRecord.SetId(kHostId);
        std::vector<uint8_t> hostPlayer;
        Zorvel::NetPayloadWriter out(hostPlayer);
        hostRecord.WriteRecord(out);
        toClient->Write(FuzzLoopback::Frame(ZorNet::JoinReply, &code, sizeof(code)));
        toClient->Write(Frame(ZorNet::PlayerJoined, hostPlayer));
        ok = joined.get();
    }

    /// Writes frames and a text after them; runs the client until the text
    /// has arrived.
    bool Deliver(std::vector<uint8_t> frames)
    {
        const std::string marker = "done " + std::to_string(++markers);
        std::vector<uint8_t> text;
        Zorvel::NetPayloadWriter out(text);
        out.WriteUint32(kHostId);
        out.WriteUint32(ZorNet::AllPlayersId);
        out.WriteCString(marker.c_str());
        Append(frames, Frame(ZorNet::Text, text));
        return toClient->Write(frames) && FuzzLoopback::RunUntil(
                                              [&] {
                                                  client.Update(1.0f / 60.0f);
                                                  toClient->Drain();
                                              },
                                              [&] { return g_lastText == marker; });
    }

    /// A fresh snapshot that leaves the client holding count objects,
    /// numbered stride apart.
    bool Hold(uint32_t count, uint32_t stride)
    {
        std::vector<uint8_t> frames = Frame(ZorNet::Snapshot, Uint32s({0}));
        for (uint32_t number = stride; number <= count * stride; number += stride) {
            Core::MemoryFile file;
            Core::File::WriteInt32(file, static_cast<uint32_t>(0));
            Core::File::WriteString(file, "ship");
            for (uint32_t value : {kHostId, number, 0u})
                Core::File::WriteInt32(file, value);
            Append(frames, FuzzLoopback::Frame(ZorNet::CreateObject, file.GetData(), file.GetLength()));
        }
        return Deliver(frames) && client.NetObjects().size() == count;
    }

    bool ok = false;
    uint32_t markers = 0;
    Core::ObjectPtr prototype = new FuzzLoopback::Token();
    FuzzLoopback::TokenHooks hooks;
    ZorNet client;
    RawPeer fakeHost{SOCK_STREAM};
    std::unique_ptr<RawPeer> toClient;
};

ClientRig& Rig()
{
    static ClientRig* rig = new ClientRig();
    return *rig;
}

// The number of buckets a map keyed by identity has once count identities
// went into it, as the client's map grows: numbers that many apart all fall
// in one bucket under a hash that leaves the key as it is.
uint32_t BucketsAfter(uint32_t count)
{
    std::unordered_map<uint64_t, int> map;
    for (uint32_t i = 0; i < count; ++i)
        map.emplace(i, 0);
    return static_cast<uint32_t>(map.bucket_count());
}

// Arguments: the objects held and whether their numbers (and the unknown
// ones) are crafted to share one bucket rather than spread.
void UnknownIdentities(benchmark::State& state, uint32_t kind)
{
    ClientRig& rig = Rig();
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    const uint32_t stride = state.range(1) != 0 ? BucketsAfter(count) : 1;
    if (!rig.ok || !rig.Hold(count, stride)) {
        state.SkipWithError("the client did not join or did not take its objects");
        return;
    }
    std::vector<uint8_t> frames;
    for (uint32_t i = 0; i < kUnknownPerIteration; ++i) {
        const uint32_t number = state.range(1) != 0 ? (count + 1 + i) * stride : 900000u + i;
        Append(frames, Frame(kind, kind == ZorNet::RemoveObject ? Uint32s({kHostId, number})
                                                                : Uint32s({1, kHostId, number, 0})));
    }
    for (auto _ : state)
        if (!rig.Deliver(frames))
            state.SkipWithError("the messages did not arrive");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kUnknownPerIteration);
}

void RemovalsOfUnknownIdentities(benchmark::State& state)
{
    UnknownIdentities(state, ZorNet::RemoveObject);
}

void StatesOfUnknownIdentities(benchmark::State& state)
{
    UnknownIdentities(state, ZorNet::ObjectState);
}

void IdentityCases(benchmark::internal::Benchmark* bench)
{
    bench->Args({0, 0})->Args({10000, 0})->Args({10000, 1})->ArgNames({"objects", "crafted"});
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(RemovalsOfUnknownIdentities)->Apply(IdentityCases);

// The host removes every object the client holds, one removal record each,
// in the order it made them, as a level that ends one by one does. One
// iteration: objects:N removals through the client's path until the text
// after them arrives; what each costs should be what finding it costs.
void RemovalsOfHeldIdentities(benchmark::State& state)
{
    ClientRig& rig = Rig();
    const auto count = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> frames;
    for (uint32_t number = 1; number <= count; ++number)
        Append(frames, Frame(ZorNet::RemoveObject, Uint32s({kHostId, number})));
    for (auto _ : state) {
        state.PauseTiming();
        const bool held = rig.ok && rig.Hold(count, 1);
        state.ResumeTiming();
        if (!held || !rig.Deliver(frames) || !rig.client.NetObjects().empty())
            state.SkipWithError("the client did not take or remove its objects");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

BENCHMARK(RemovalsOfHeldIdentities)->Arg(10000)->ArgName("objects")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StatesOfUnknownIdentities)->Apply(IdentityCases);

} // namespace
