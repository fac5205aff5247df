#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <sys/uio.h>

namespace Network {

/// The bytes of a stream that wait to be sent, in order. They are copied
/// once, into blocks of fixed size, and stay where they are until sent:
/// however long the queue grows, nothing queued is ever moved or copied
/// again, and no allocation is larger than one block.
///
/// Bytes may be charged to a counter that another party shares (the
/// connection whose message they carry on): the counter holds, at every
/// moment, how many of its bytes still wait here.
///
/// Invariants: every block but the first is full before the one after it is
/// begun; the waiting bytes run from head_ in the first block to tail_ in
/// the last; an empty queue holds no block. The spans cover the last
/// spanned_ waiting bytes, in order; the bytes before them are charged to
/// nobody; charged_ is the sum of the spans that have a charge.
class Zor_Send_Queue {
public:
    /// Bytes of one block.
    static constexpr size_t kBlockSize = 16 * 1024;
    /// A shared count of waiting bytes.
    using Charge = std::shared_ptr<std::atomic<size_t>>;

    Zor_Send_Queue() = default;
    /// Clears: what still waits is taken off its charges.
    ~Zor_Send_Queue();
    Zor_Send_Queue(const Zor_Send_Queue&) = delete;
    Zor_Send_Queue& operator=(const Zor_Send_Queue&) = delete;

    /// Appends count bytes behind the waiting ones, charged to charge when
    /// one is given.
    void Append(const uint8_t* bytes, size_t count, const Charge& charge = nullptr);
    /// Describes the waiting bytes, in order, in at most maximum parts (one
    /// per block, from the first); returns the number of parts filled.
    size_t Gather(iovec* parts, size_t maximum) const;
    /// Drops count bytes from the front (at most all that wait); a block
    /// whose bytes have all gone is freed, and the bytes leave their charges.
    void Consume(size_t count);
    /// Drops every waiting byte, frees every block and takes the bytes off
    /// their charges.
    void Clear();
    /// Exchanges the waiting bytes (with their charges) of this queue and
    /// other's; nothing is copied.
    void Swap(Zor_Send_Queue& other);

    /// Bytes waiting.
    size_t Size() const { return size_; }
    /// Bytes waiting that are charged to someone.
    size_t ChargedBytes() const { return charged_; }
    bool Empty() const { return size_ == 0; }

private:
    struct Span {
        Charge charge;
        size_t bytes;
    };
    void Release(size_t count);

    std::deque<std::unique_ptr<uint8_t[]>> blocks_;
    std::deque<Span> spans_;
    size_t spanned_ = 0;
    size_t charged_ = 0;
    /// Offset of the first waiting byte in the first block.
    size_t head_ = 0;
    /// Bytes used in the last block.
    size_t tail_ = 0;
    size_t size_ = 0;
};

} // namespace Network
