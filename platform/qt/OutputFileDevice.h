// An output file (AtomicFile) as a Qt device, for Qt's writers that write as they go (the PDF
// writer): the bytes reach the output's partial file as they come. Qt's writers do not pass a
// failed write on, so the first failure is kept and raised once the writer is done.
#pragma once

#include <QtCore/QIODevice>

#include <exception>
#include <string>
#include <string_view>

namespace qdx {

class AtomicFile;

class OutputFileDevice final : public QIODevice {
public:
    // Open for writing into file, which must outlive the device.
    explicit OutputFileDevice(AtomicFile& file);
    ~OutputFileDevice() override;

    bool isSequential() const override { return true; }

    // Raises the first write that failed (AtomicFile's EInOutError), if one did.
    void RaiseFailure() const;
    // Whether the bytes written end with marker, line ends and blanks after it aside.
    bool EndsWith(std::string_view marker) const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    AtomicFile& file_;
    std::exception_ptr failure_;
    std::string tail_;  // the last bytes written, for EndsWith
};

}  // namespace qdx
