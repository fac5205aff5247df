/*
 * Holds a stream's outgoing bytes in fixed-size blocks, together with a list of spans that tells
 * which shared counter each trailing run of bytes is charged to. Append copies bytes into the tail
 * block and extends or starts a span. Gather describes the blocks for a vectored send, and Consume
 * drops what went. Release takes bytes off their counters from the front.
 */
#include "Network_Zor_Send_Queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Network {

Zor_Send_Queue::~Zor_Send_Queue()
{
    Clear();
}

void Zor_Send_Queue::Append(const uint8_t* bytes, size_t count, const Charge& charge)
{
    // Uncharged bytes get a span only once some span exists, so spans always cover the last
    // spanned_ bytes and the bytes before them stay unspanned.
    if (charge || !spans_.empty()) {
        if (charge) {
            charge->fetch_add(count);
            charged_ += count;
        }
        // Runs charged to one counter merge: 100 then 50 bytes for the same counter make one span
        // of 150.
        if (!spans_.empty() && spans_.back().charge == charge)
            spans_.back().bytes += count;
        else
            spans_.push_back(Span{charge, count});
        spanned_ += count;
    }
    while (count > 0) {
        if (blocks_.empty() || tail_ == kBlockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize));
            tail_ = 0;
        }
        const size_t part = std::min(count, kBlockSize - tail_);
        std::memcpy(blocks_.back().get() + tail_, bytes, part);
        tail_ += part;
        size_ += part;
        bytes += part;
        count -= part;
    }
}

size_t Zor_Send_Queue::Gather(iovec* parts, size_t maximum) const
{
    const size_t count = std::min(maximum, blocks_.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t begin = i == 0 ? head_ : 0;
        const size_t end = i + 1 == blocks_.size() ? tail_ : kBlockSize;
        parts[i].iov_base = blocks_[i].get() + begin;
        parts[i].iov_len = end - begin;
    }
    return count;
}

void Zor_Send_Queue::Consume(size_t count)
{
    count = std::min(count, size_);
    // Called before size_ shrinks, because Release measures the unspanned front from the current
    // size_.
    Release(count);
    size_ -= count;
    head_ += count;
    // Whole blocks that went are freed; the last one only with the rest.
    while (blocks_.size() > 1 && head_ >= kBlockSize) {
        blocks_.pop_front();
        head_ -= kBlockSize;
    }
    if (size_ == 0)
        Clear();
}

// Takes the first count waiting bytes off their charges.
void Zor_Send_Queue::Release(size_t count)
{
    // The front size_ - spanned_ bytes have no span and are skipped first. With 300 bytes waiting
    // and 200 of them spanned, consuming 150 releases only 50 spanned bytes.
    const size_t uncharged = size_ - spanned_;
    count -= std::min(count, uncharged);
    while (count > 0 && !spans_.empty()) {
        Span& span = spans_.front();
        const size_t part = std::min(count, span.bytes);
        if (span.charge) {
            span.charge->fetch_sub(part);
            charged_ -= part;
        }
        span.bytes -= part;
        spanned_ -= part;
        count -= part;
        if (span.bytes == 0)
            spans_.pop_front();
    }
}

void Zor_Send_Queue::Clear()
{
    Release(size_);
    blocks_.clear();
    head_ = 0;
    tail_ = 0;
    size_ = 0;
}

void Zor_Send_Queue::Swap(Zor_Send_Queue& other)
{
    blocks_.swap(other.blocks_);
    spans_.swap(other.spans_);
    std::swap(spanned_, other.spanned_);
    std::swap(charged_, other.charged_);
    std::swap(head_, other.head_);
    std::swap(tail_, other.tail_);
    std::swap(size_, other.size_);
}

} // namespace Network
