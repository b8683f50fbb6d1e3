# The benchmark calls the QR code library itself, as its peer, beside the tool.
target_link_libraries(bench_tools_image_QRCodeBench PRIVATE PkgConfig::QRENCODE)
