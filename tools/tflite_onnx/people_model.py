#!/usr/bin/python3
"""Makes the program's "people" model from MediaPipe's selfie segmentation
model (npm @mediapipe/selfie_segmentation, selfie_segmentation.tflite):

    /usr/bin/python3 tools/tflite_onnx/people_model.py selfie_segmentation.tflite people.onnx

The TFLite model takes a 1 x 256 x 256 x 3 picture with channels in 0...1
and answers a 1 x 256 x 256 x 1 person probability (it ends in a logistic).
The ONNX model made here takes what the program gives every people model,
[1, 3, H, W] with each channel (v - 0.5) / 0.5, undoes that normalisation,
resizes to 256 x 256 (bilinear, half-pixel centres), transposes to the
model's channel-last layout and answers the probability as [1, 1, 256, 256].

The same input gives the same bytes on every run: the manifest names the
result's size and SHA-256.
"""
import os
import sys
import tempfile

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from convert import NCHW_TO_NHWC, NHWC_TO_NCHW, convert_graph, make_model  # noqa: E402
from tflite_reader import TfliteError, read_tflite  # noqa: E402

MEAN = 0.5
DEVIATION = 0.5


def people_model(model):
    """The ONNX "people" model around a TFLite segmentation graph."""
    _, height, width, channels = model.tensors[model.inputs[0]].shape
    _, out_h, out_w, out_channels = model.tensors[model.outputs[0]].shape
    if channels != 3 or out_channels != 1:
        raise TfliteError(f"a model of {channels} channels in and {out_channels} out, not a person mask")
    constants = [
        numpy_helper.from_array(np.array(DEVIATION, np.float32), "deviation"),
        numpy_helper.from_array(np.array(MEAN, np.float32), "mean"),
        numpy_helper.from_array(np.array([1, 3, height, width], np.int64), "model_size"),
    ]
    nodes = [
        helper.make_node("Mul", ["people", "deviation"], ["spread"], name="unnormalise_scale"),
        helper.make_node("Add", ["spread", "mean"], ["picture_nchw"], name="unnormalise_shift"),
        helper.make_node("Resize", ["picture_nchw", "", "", "model_size"], ["resized"], name="resize",
                         mode="linear", coordinate_transformation_mode="half_pixel"),
        helper.make_node("Transpose", ["resized"], ["picture"], name="to_channel_last", perm=NCHW_TO_NHWC),
    ]
    inner, initializers = convert_graph(model, "picture", "probability", prefix="m_")
    nodes += inner
    nodes.append(helper.make_node("Transpose", ["probability"], ["mask"], name="to_channel_first", perm=NHWC_TO_NCHW))
    graph = helper.make_graph(
        nodes, "people",
        [helper.make_tensor_value_info("people", TensorProto.FLOAT, [1, 3, "height", "width"])],
        [helper.make_tensor_value_info("mask", TensorProto.FLOAT, [1, 1, out_h, out_w])],
        constants + initializers)
    made = make_model(graph)
    onnx.checker.check_model(made, full_check=True)
    return made


def people_model_bytes(tflite_bytes):
    return people_model(read_tflite(tflite_bytes)).SerializeToString()


def main(argv):
    if len(argv) != 3:
        print("usage: people_model.py MODEL.tflite OUT.onnx", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        source = f.read()
    try:
        made = people_model_bytes(source)
    except TfliteError as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    folder = os.path.dirname(os.path.abspath(argv[2]))
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".people-")
    with os.fdopen(handle, "wb") as out:
        out.write(made)
    os.chmod(temporary, 0o644)
    os.replace(temporary, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
